/*
 * Writes JSON values as single-line text that stays valid even when strings hold bytes that are
 * not UTF-8. jsonLine starts a recursive walk in which append picks the form by type and hands
 * containers to appendObject and appendArray, which call it again for their items. Keys and string
 * values both go through jsonString, which copies good UTF-8 and escapes the rest.
 */
#include "json_output.h"

#include <cmath>
#include <ostream>

#include "common/number_format.h"

namespace talvo::cli {

namespace {

// Length of the UTF-8 sequence at s[i], 0 when it is not one.
size_t utf8Length(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 would pass U+10FFFF, so
    // neither is accepted as a lead byte.
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    else return 0;
    // Must come before the loop, which reads up to s[i + n - 1]: a lead byte cut off by the end of
    // the string gives 0.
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

// Appends the ASCII byte c as JSON writes it inside a string.
void appendAscii(std::string& out, char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    const auto u = static_cast<unsigned char>(c);
    // 0x7F is escaped as well, although JSON would allow it as it is.
    if (u < 0x20 || u == 0x7F) appendEscapedByte(out, u);
    else out += c;
}

// JSON has no form for infinities or NaN, so they become null.
std::string numberText(double v) { return std::isfinite(v) ? formatNumber(v) : "null"; }

void append(std::string& out, const Json& v);

void appendArray(std::string& out, const Json& v) {
    out += '[';
    bool first = true;
    for (const Json& item : v) {
        if (!first) out += ", ";
        append(out, item);
        first = false;
    }
    out += ']';
}

void appendObject(std::string& out, const Json& v) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : v.items()) {
        if (!first) out += ", ";
        out += jsonString(key) + ": ";
        append(out, item);
        first = false;
    }
    out += '}';
}

void append(std::string& out, const Json& v) {
    switch (v.type()) {
        case Json::value_t::object: appendObject(out, v); return;
        case Json::value_t::array: appendArray(out, v); return;
        case Json::value_t::string: out += jsonString(v.get_ref<const std::string&>()); return;
        case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); return;
        // Kept apart from the signed case: 18446744073709551615 does not fit int64_t and would
        // come out wrong there.
        case Json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); return;
        case Json::value_t::number_float: out += numberText(v.get<double>()); return;
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded: out += "null"; return;
    }
}

}  // namespace

std::string jsonLine(const Json& value) {
    std::string out;
    append(out, value);
    return out;
}

void printJsonLine(std::ostream& out, const Json& value) { out << jsonLine(value) << "\n"; }

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        const auto u = static_cast<unsigned char>(s[i]);
        if (u < 0x80) {
            appendAscii(out, s[i++]);
            continue;
        }
        const size_t n = utf8Length(s, i);
        if (n == 0) {
            appendEscapedByte(out, u);
            ++i;
            continue;
        }
        out.append(s, i, n);
        i += n;
    }
    return out + '"';
}

CLI::Option* addJsonFlag(CommandArgs& args, bool& on, const std::string& help) { return args.flag("json", on, help); }

}  // namespace talvo::cli
