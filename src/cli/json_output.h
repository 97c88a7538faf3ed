// The --json output of the commands: each report is built as an nlohmann::ordered_json value
// (keys stay in the order they are set) and written as one line by jsonLine.
//
// Values are never written with dump(): names read from model files need not be UTF-8, and
// dump() throws on them. jsonLine writes such bytes as \u00XX instead, and numbers as the text
// reports print them.
#pragma once

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

#include "command_args.h"

namespace talvo::cli {

using Json = nlohmann::ordered_json;

// The value as one line without a line end: ", " between items, ": " after keys, strings as
// jsonString writes them, integers in decimal, other numbers as "%g" prints them (null when
// not finite).
std::string jsonLine(const Json& value);

// The value as one line and a line end.
void printJsonLine(std::ostream& out, const Json& value);

// JSON text of a string, quotes included: '"', '\', line end, carriage return and tab escaped
// by a backslash, other control bytes and bytes that are not UTF-8 as \u00XX, UTF-8 as it is.
std::string jsonString(const std::string& s);

// The --json flag with its meaning.
CLI::Option* addJsonFlag(CommandArgs& args, bool& on, const std::string& help);

}  // namespace talvo::cli
