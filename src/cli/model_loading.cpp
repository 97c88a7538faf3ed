#include "model_loading.h"

#include <cmath>
#include <filesystem>

#include "command.h"
#include "common/text_file.h"
#include "ldraw/number_format.h"

namespace talvo::cli {

ReadSession::ReadSession(bool continueOnError, int autoPartUpgrade)
    : ui(continueOnError), settings(talvo::settings()), scope_(Context{&ui, &settings, nullptr, &index, &cache}) {
    settings.autoPartUpgrade = autoPartUpgrade;
}

// The cached definitions go while this context is still current.
ReadSession::~ReadSession() { cache.clearAll(); }

namespace {

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

LoadedFile loadModelFile(const std::string& path, bool continueOnError, int autoPartUpgrade) {
    LoadedFile f;
    f.path = path;
    std::string text;
    if (!readTextFile(path, text, f.error)) return f;
    f.session = std::make_unique<ReadSession>(continueOnError, autoPartUpgrade);
    f.doc = std::make_unique<CVornCADDoc>();
    f.session->ui.shown.clear();
    f.ok = f.doc->readDocument(text, path);
    f.report = f.doc->lastReadReport();
    if (!f.ok) {
        f.error = f.report.refused && !f.report.unreadableLines.empty()
                      ? path + ":" + std::to_string(f.report.unreadableLines.back()) + ": unreadable line"
                      : path + ": not read";
        return f;
    }
    f.missing = f.session->cache.missingNames();
    for (const std::string& m : f.session->ui.shown) f.messages.push_back(oneLine(m));
    // A single model is shown under the file's name; unlike Open, its Name: comment is left as
    // it is, so that writing a file elsewhere keeps its text.
    if (!f.doc->models().isMultiPart()) {
        ElementList& m = f.doc->activeModel();
        if (m.name().empty()) m.setNameRaw(std::filesystem::path(path).filename().string());
        m.computeBounds();
    }
    return f;
}

namespace {

// Length of the UTF-8 sequence at s[i], 0 when it is not one.
size_t utf8Length(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F))
        return 0;  // overlong forms, surrogates, beyond U+10FFFF
    return n;
}

void appendEscapedByte(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 15];
}

}  // namespace

void reportReading(const LoadedFile& f) {
    for (unsigned long line : f.report.unreadableLines)
        printError(f.path + ":" + std::to_string(line) + ": unreadable line skipped");
    for (const std::string& name : f.missing) printError(f.path + ": file not found: " + name);
    for (const std::string& m : f.messages) printError(f.path + ": " + m);
}

bool saveLoadedFile(const LoadedFile& f, const std::string& out) {
    std::string error;
    WriteFailure failure = WriteFailure::None;
    if (saveModelSet(f.doc->models(), out, error, failure)) return true;
    printError(error);
    return false;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            appendEscapedByte(out, u);
        } else if (u >= 0x80) {
            const size_t n = utf8Length(s, i);
            if (n == 0) {
                appendEscapedByte(out, u);
                ++i;
                continue;
            }
            out.append(s, i, n);
            i += n;
            continue;
        } else {
            out += c;
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonNumber(double v) { return std::isfinite(v) ? formatNumber(v) : "null"; }

}  // namespace talvo::cli
