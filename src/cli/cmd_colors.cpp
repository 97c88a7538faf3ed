// talvo-cli colors: the colour table in effect, as the editor has it.
#include <cstdio>
#include <iostream>
#include <memory>

#include "color/color_listing.h"
#include "command.h"
#include "json_output.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// Lists the colours in effect, as aligned text or as JSON with one object per line. runColors
// settles the library first, loads the model if one is named, asks listColors for the rows and
// passes them to printText or colourJson. Both forms share hexRgb for the channels, but the text
// form appends alpha after a slash while JSON keeps it in its own field.
std::string hexRgb(const Rgba& c) {
    char buf[8];
    // The buffer holds exactly the hash, six digits and the ending NUL, which relies on channels
    // of at most 255; 255, 128, 0 gives #FF8000.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::string channelText(const Rgba& c) { return hexRgb(c) + "/" + std::to_string(c.a); }

// Table and library numbers in decimal, direct and 12-bit colours in hexadecimal.
std::string numberText(int32_t n) {
    // Negative numbers also go to the hexadecimal form: 0x3000012 prints as 0x03000012 and -1 as
    // 0xFFFFFFFF.
    if (n >= 0 && n < 0x2000000) return std::to_string(n);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(n));
    return buf;
}

void printText(const std::vector<ListedColor>& colours, std::ostream& out) {
    char line[512];
    for (const ListedColor& c : colours) {
        // The widths pad short fields but do not cut long ones, so a name over 40 characters
        // shifts the columns after it. The temporary strings behind c_str() live until the call is
        // finished.
        std::snprintf(line, sizeof line, "%-10s %-40s %-10s %-11s %-11s %-11s %s\n", numberText(c.number).c_str(),
                      c.name.c_str(), numberText(c.edge).c_str(), channelText(c.channels.primary).c_str(),
                      channelText(c.channels.secondary).c_str(), colorKindName(c.channels), colorSourceName(c.source));
        out << line;
    }
}

Json colourJson(const ListedColor& c) {
    return Json{{"number", c.number},
                {"name", c.name},
                {"edge", c.edge},
                {"primary", hexRgb(c.channels.primary)},
                {"primaryAlpha", c.channels.primary.a},
                {"secondary", hexRgb(c.channels.secondary)},
                {"secondaryAlpha", c.channels.secondary.a},
                {"kind", colorKindName(c.channels)},
                {"source", colorSourceName(c.source)}};
}

struct ColorsArgs {
    std::optional<std::string> library;
    std::optional<std::string> model;
    bool json = false;
};

int runColors(const ColorsArgs& a) {
    const LibraryChoice library = useLibrary(a.library);
    if (library.refused()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }
    // Declared outside the if because listColors below is given a pointer into the loaded model,
    // which must still exist then.
    LoadedFile f;
    if (a.model) {
        f = loadModelFile(*a.model, true);
        if (!f.ok) {
            printError(f.error);
            return kExitFailed;
        }
        // Messages from a load that succeeded are printed on the error channel and do not stop the
        // listing.
        for (const std::string& m : f.messages) printError(*a.model + ": " + m);
    }
    // Null stands for no model given; otherwise the first model's own colours take part.
    const std::vector<ListedColor> colours = listColors(a.model ? &f.models().front()->colors : nullptr);
    if (!a.json) {
        printText(colours, std::cout);
        return kExitOk;
    }
    for (const ListedColor& c : colours) printJsonLine(std::cout, colourJson(c));
    return kExitOk;
}

Action defineColors(CommandArgs& args) {
    // Shared ownership keeps the fields alive after this function returns: the options are bound
    // to them here, and the returned action reads them later.
    auto a = std::make_shared<ColorsArgs>();
    addLibraryOption(args, a->library);
    args.text("model", a->model, "FILE", "the colours in effect for the main model of this file");
    addJsonFlag(args, a->json, "one JSON object per colour, one per line");
    return [a] { return runColors(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("colors",
                  "Lists the colour table in effect: numbers 0 to 255 and the library's colours from 256 up, each "
                  "with its name, edge, both channels, kind and where it came from.",
                  defineColors);

}  // namespace talvo::cli
