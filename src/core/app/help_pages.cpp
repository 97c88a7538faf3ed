/*
 * Maps the number in a help request to a page of the help folder. The table is written as ranges
 * of command and dialog numbers, expanded once into one row per number, and then searched from the
 * front on each request. A page found may still carry an anchor, which is split off separately; a
 * number without a row has a message text of its own.
 */
#include "app/help_pages.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace talvo {

namespace {

// A run of numbers from the first to the last, both included.
using Span = std::pair<int, int>;

// Collects the rows while the table is built. The two public methods differ only in the base they
// add, which keeps a command and a dialog of the same number apart: 100 becomes 0x10064 or
// 0x20064.
struct PageRows {
    std::vector<HelpPageRow> rows;

    void commands(const char* page, std::initializer_list<Span> spans) { add(page, kCommandContext, spans); }
    void dialogs(const char* page, std::initializer_list<Span> spans) { add(page, kDialogContext, spans); }

private:
    void add(const char* page, uint32_t base, std::initializer_list<Span> spans) {
        // Both ends are included, so {1064, 1079} gives 16 rows, 0x10428 to 0x10437, each with its
        // own copy of the page name.
        for (const Span& s : spans)
            for (int n = s.first; n <= s.second; ++n) rows.push_back({base + static_cast<uint32_t>(n), page});
    }
};

Span one(int n) { return {n, n}; }

// Ranges must not overlap within the commands or within the dialogs: the search stops at the first
// match, so a later row for the same number would never be reached.
std::vector<HelpPageRow> buildTable() {
    PageRows t;
    t.commands("Menus.htm#ColorBar", {{1064, 1079}});
    t.commands("Menus.htm#MenuEdit", {{32780, 32787}, {32792, 32798}, {32816, 32822}, {32866, 32868}, {32878, 32880},
                                      {57632, 57644}, one(32915), one(32927), {32929, 32932}, one(32937), one(32939),
                                      one(32943), {32946, 32947}, one(32953), {32955, 32956}, one(32962)});
    t.commands("Menus.htm#MenuView", {{32804, 32806}, one(32884), {59392, 59393}, one(32914), {32940, 32941},
                                      one(32966)});
    t.commands("Menus.htm#MenuSettings", {one(32807), one(32870), {32881, 32883}, {32885, 32894}, one(32963), one(33033)});
    t.commands("Menus.htm#EditView", {one(32808), one(32916), one(32922), one(32923), one(32926)});
    t.commands("Menus.htm#MenuNavigate", {{32856, 32859}});
    t.commands("Menus.htm#MenuMultipart", {{32872, 32877}});
    t.commands("Menus.htm#MenuReport", {{32829, 32831}, one(32911), one(32913)});
    t.commands("Menus.htm#MenuFile", {one(32864), one(32865), one(32869), one(32910), one(32919), {32971, 32972},
                                      one(57600), one(57601), one(57603), one(57604), {57606, 57611}, {57616, 57631},
                                      one(57665)});
    t.commands("Menus.htm#MenuHelp", {one(57664), {57666, 57671}});
    t.commands("Export.htm#Export3D", {one(32990)});
    t.commands("Main.htm#Views", {one(32773), {32775, 32779}, one(32788), one(32828), one(32921), {32896, 32899}});
    t.commands("Main.htm#PartTree", {{32846, 32850}});
    t.dialogs("Pic.htm#Pic", {one(148)});
    t.dialogs("Create.htm#RotStep", {one(160)});
    t.dialogs("Menus.htm#SetGen", {one(110)});
    t.dialogs("Menus.htm#SetGfx", {one(111)});
    t.dialogs("Menus.htm#SetPrt", {one(112)});
    t.dialogs("Menus.htm#SetDoc", {one(106)});
    t.dialogs("Menus.htm#SetStp", {one(166)});
    t.dialogs("Main.htm#SearchDlg", {one(152)});
    t.dialogs("Export.htm#TabGen", {one(119)});
    t.dialogs("Export.htm#TabPost", {one(120)});
    t.dialogs("Extras.htm#Fractal", {one(169)});
    t.dialogs("Extras.htm#Picture", {one(171)});
    t.dialogs("Pic.htm#RepCom", {one(138)});
    t.dialogs("Pic.htm#RepDim", {one(144)});
    t.dialogs("Pic.htm#RepEle", {one(143)});
    t.dialogs("Create.htm#Colors", {one(136), one(180)});
    t.dialogs("Create.htm#MovRot", {one(206)});
    t.dialogs("Create.htm#AddPart", {one(146)});
    t.dialogs("Create.htm#Comment", {one(145)});
    t.dialogs("Create.htm#Primitive", {one(185)});
    t.dialogs("Create.htm#Background", {one(183)});
    t.dialogs("Create.htm#Bfc", {one(186)});
    t.dialogs("Create.htm#BufExchg", {one(200)});
    t.dialogs("Create.htm#Group", {one(202)});
    t.dialogs("Menus.htm#MenuMultipart", {{162, 163}});
    t.dialogs("Menus.htm#MenuHelp", {one(100)});
    t.dialogs("Main.htm#Library", {one(184)});
    t.dialogs("Menus.htm", {one(128)});
    // A member of a local object is not moved by a plain return, so without the move the whole
    // table would be copied.
    return std::move(t.rows);
}

}  // namespace

const std::vector<HelpPageRow>& helpPageTable() {
    // Built on the first call and kept until the program ends, so references to the table stay
    // valid between calls.
    static const std::vector<HelpPageRow> table = buildTable();
    return table;
}

std::optional<std::string> helpPageFor(uint32_t context) {
    for (const HelpPageRow& row : helpPageTable())
        if (row.context == context) return row.page;
    return std::nullopt;
}

// Splits at the first "#": "Menus.htm#SetGen" gives "Menus.htm" and "SetGen", while plain
// "Menus.htm" gives an empty anchor.
HelpTarget splitHelpPage(std::string_view page) {
    const size_t hash = page.find('#');
    if (hash == std::string_view::npos) return {std::string(page), {}};
    return {std::string(page.substr(0, hash)), std::string(page.substr(hash + 1))};
}

std::string missingHelpEntryText(uint32_t context) {
    // The text needs 26 bytes with its end mark, as the number takes eight hexadecimal digits:
    // dialog 103 gives "Entry 00020067 not found!".
    char text[40];
    std::snprintf(text, sizeof text, "Entry %08X not found!", context);
    return text;
}

}  // namespace talvo
