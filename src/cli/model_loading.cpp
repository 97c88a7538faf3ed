#include "model_loading.h"

#include <cmath>
#include <filesystem>

#include "common/context.h"
#include "common/ui.h"
#include "ldraw/number_format.h"
#include "ldraw/part_cache.h"

namespace talvo::cli {

int withModelFile(const std::string& path, bool continueOnError, const std::function<int(const LoadedFile&)>& use) {
    ScriptedUi answers(continueOnError);
    PartCache cache;
    Context c;
    c.ui = &answers;
    c.cache = &cache;
    ScopedContext ctx(c);
    LoadedFile f;  // goes before the cache and the context its part references use
    f.path = path;
    auto model = std::make_unique<ElementList>();
    model->setNameRaw(std::filesystem::path(path).filename().string());
    {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
        PartCache::ReadFolderScope scope(cache, folder);
        f.ok = readModelFile(*model, path, path, &f.report, &f.error);
    }
    if (!f.ok && f.report.refused && !f.report.unreadableLines.empty())
        f.error = path + ":" + std::to_string(f.report.unreadableLines.back()) + ": unreadable line";
    f.report.missingFiles = cache.missingNames();
    model->computeBounds();
    f.models.push_back(std::move(model));
    return use(f);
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
