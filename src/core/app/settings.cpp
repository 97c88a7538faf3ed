/*
 * Holds the user's options in memory and moves them between the registry and the colour file.
 * Loading reads the keys, settles the library folder, derives the paths and colours that depend on
 * it, and saves the result; the order matters because each step uses the one before. Without a
 * registry the defaults are used and writing keys counts as done. The colour table and the library
 * colours live outside the object and are shared, so loading or resetting one settings object
 * changes them for other users too.
 */
#include "app/settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "app/color_file.h"
#include "app/registry.h"
#include "color/color_table.h"
#include "color/library_colors.h"
#include "common/context.h"
#include "library/base_path.h"
#include "library/library_files.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// The fixed view matrices of the codes 0 Top .. 5 Back; code 6 is computed.
const Mat3 kViews[6] = {
    Mat3(1, 0, 0, 0, 0, -1, 0, 1, 0),   // Top
    Mat3(1, 0, 0, 0, 0, 1, 0, -1, 0),   // Below
    Mat3(0, 0, -1, 0, 1, 0, 1, 0, 0),   // Left
    Mat3(0, 0, 1, 0, 1, 0, -1, 0, 0),   // Right
    Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1),    // Front
    Mat3(-1, 0, 0, 0, 1, 0, 0, 0, -1),  // Back
};

// The working folder, or the root when it cannot be read.
std::string workingFolder() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    // The error code is tested along with an empty path, so the caller gets a usable absolute
    // folder in either case.
    return ec || p.empty() ? std::string("/") : p.string();
}

std::string joinPath(const std::string& base, std::string_view name) {
    std::string out = base;
    // Adds a slash only where one is lacking: "/a" and "/a/" both give "/a/x" for "x", and an
    // empty base gives "/x".
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// Whole degrees, the fraction cut off towards zero; values no integer can hold give 0 or the
// nearest limit.
int32_t truncToInt(double v) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    // The limits are checked before the cast, because casting a double outside the integer's range
    // is undefined. Inside them -22.7 becomes -22.
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

// The number a text begins with, as a decimal-to-double conversion reads it: leading white
// space skipped, the longest number prefix taken; no number (or no finite one) gives 0.
double parseLeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    // Reads with a decimal point whatever the locale, and stops at the first character that does
    // not fit: "12.5abc" gives 12.5.
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    (void)end;
    if (ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

std::string formatNumber(double v) {
    // Six digits with sign, point and exponent fit easily. to_chars writes no end mark, so the
    // string is built from the returned end.
    char buf[64];
    // The shortest form with six significant digits, as "%g" writes it in the "C" locale.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

}  // namespace

// The base path is set first because resetFields() keeps it and derives the models folder from it.
AppSettings::AppSettings() {
    vornPath = kInitialBasePath;
    resetFields();
}

Vec3 AppSettings::currentGridStep() const {
    switch (gridType) {
        case 1: return midStep;
        case 2: return offStep;
        default: return defStep;
    }
}

double AppSettings::currentRotAngle() const {
    switch (gridType) {
        case 1: return midRotAngle;
        case 2: return offRotAngle;
        default: return defRotAngle;
    }
}

std::string AppSettings::modelsFolder(const std::string& base) {
    // The entry is looked up without regard to case and its own spelling is kept, so an existing
    // "models" gives base/models. A plain file of that name does not count, and the result is then
    // base/Models, whether or not it exists.
    const std::optional<fs::path> found = findEntryNoCase(base, "Models");
    std::error_code ec;
    if (found && fs::is_directory(*found, ec)) return joinPath(base, found->filename().string());
    return joinPath(base, "Models");
}

std::string AppSettings::colorFile(const std::string& base) {
    const std::optional<fs::path> found = findEntryNoCase(base, kColorFileName);
    return found ? found->string() : joinPath(base, kColorFileName);
}

std::string AppSettings::userConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path is taken; a relative or empty value falls through to HOME.
    if (xdg && xdg[0] == '/') return joinPath(xdg, "Kestrand");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return joinPath(joinPath(home, ".config"), "Kestrand");
    // Empty means there is no folder for the user. Passed to setColorFolder(), it leaves loading
    // with the library's colour file and makes saving colours do nothing.
    return std::string();
}

// Only records the choice; nothing is read here, so it must be set before load() for the user's
// colour file to be found.
void AppSettings::setColorFolder(std::string folder, bool writable) {
    colorFolder_ = std::move(folder);
    colorFileWritable_ = writable;
}

std::string AppSettings::userColorFile() const {
    return colorFolder_.empty() ? std::string() : joinPath(colorFolder_, kColorFileName);
}

// ---- orientation

Mat3 AppSettings::orientation(int viewCode) const {
    // Codes outside 0 to 6 give the identity, which is the same matrix as Front.
    if (viewCode >= 0 && viewCode < 6) return kViews[viewCode];
    if (viewCode == 6) return view3D_;
    return Mat3::identity();
}

// The matrix of code 6 is a stored result, so this must run after any change to the three angles;
// until then orientation(6) returns the old view.
void AppSettings::recomputeOrientation() { view3D_ = fromAngles(devRotX, devRotY, devRotZ); }

// ---- numbers

double AppSettings::readNumber(const std::string& key, double absent) const {
    if (!registry_) return absent;
    const std::string text = registry_->getString(kSettingsSection, key, "");
    // A missing key and an empty text both give the default, but a text without a number, such as
    // "abc", gives 0.
    if (text.empty()) return absent;
    return parseLeadingNumber(text);
}

// Numbers are stored as text with six significant digits, so a finer value changes on its way
// through the store: 0.123456789 comes back as 0.123457.
void AppSettings::writeNumber(const std::string& key, double value) {
    if (registry_) registry_->setString(kSettingsSection, key, formatNumber(value));
}

Vec3 AppSettings::readVector(const std::string& prefix, const Vec3& absent) const {
    return {readNumber(prefix + "X", absent.x), readNumber(prefix + "Y", absent.y), readNumber(prefix + "Z", absent.z)};
}

void AppSettings::writeVector(const std::string& prefix, const Vec3& value) {
    writeNumber(prefix + "X", value.x);
    writeNumber(prefix + "Y", value.y);
    writeNumber(prefix + "Z", value.z);
}

// ---- defaults

void AppSettings::resetFields() {
    // Must use the FieldDefaults constructor: the plain one calls resetFields() and would recurse
    // without end. What has to survive a reset, namely the base path, the registry link and the
    // colour folder with its write flag, is copied over before the whole object is replaced.
    AppSettings fresh{FieldDefaults{}};
    fresh.vornPath = vornPath;
    fresh.registry_ = registry_;
    fresh.colorFolder_ = colorFolder_;
    fresh.colorFileWritable_ = colorFileWritable_;
    fresh.savePath = modelsFolder(vornPath);
    fresh.recomputeOrientation();
    *this = std::move(fresh);
}

// The fields go first, since applyLibraryColors() reads the libraryColors flag just reset. With
// saveAfterwards false the store and colour file keep their old contents.
void AppSettings::resetDefaults(bool saveAfterwards) {
    resetFields();
    defaultColorTable() = ColorTable::builtIn();
    colorBar = defaultColorBar();
    applyLibraryColors();
    if (saveAfterwards) save();
}

// ---- load and save

void AppSettings::readKeys() {
    const AppSettings d{FieldDefaults{}};  // the absent values, but for the paths
    Registry* reg = registry_;
    auto text = [&](const char* key, const std::string& absent) {
        return reg ? reg->getString(kSettingsSection, key, absent) : absent;
    };
    auto integer = [&](const char* key, int absent) {
        return reg ? static_cast<int>(reg->getInt(kSettingsSection, key, absent)) : absent;
    };
    // A stored value other than 0 becomes 1, so a 5 in the store is written back as 1 at the next
    // save.
    auto flag = [&](const char* key, int absent) { return integer(key, absent) != 0 ? 1 : 0; };

    vornPath = text("VornPath", workingFolder());
    // Left empty when absent, as a mark for load(), which fills it in once the base path is
    // settled.
    savePath = text("SavePath", "");
    author = text("Author", d.author);
    screenSelection = flag("ScreenSelection", d.screenSelection);
    regFileTypes = flag("RegFileTypes", d.regFileTypes);
    favorites = text("Favorites", d.favorites);
    showWarnings = flag("ShowWarnings", d.showWarnings);
    editOnLoad = flag("EditOnLoad", d.editOnLoad);
    smallPreview = flag("SmallPreview", d.smallPreview);
    studMode = integer("StudMode", d.studMode);
    viewLT = integer("ViewLT", d.viewLT);
    viewRT = integer("ViewRT", d.viewRT);
    viewLB = integer("ViewLB", d.viewLB);
    viewRB = integer("ViewRB", d.viewRB);
    drawToSelection = flag("DrawToSelection", d.drawToSelection);
    apvt = integer("APVT", d.apvt);
    autoPartUpgrade = integer("AutoPartUpgrade", d.autoPartUpgrade);
    // The angles are kept as whole degrees: 22.5 is saved as 22 and read back as 22.
    devRotX = integer("DevRotX", truncToInt(d.devRotX));
    devRotY = integer("DevRotY", truncToInt(d.devRotY));
    devRotZ = integer("DevRotZ", truncToInt(d.devRotZ));
    gridType = integer("GridType", d.gridType);
    defStep = readVector("DefStep", d.defStep);
    midStep = readVector("MidStep", d.midStep);
    offStep = readVector("OffStep", d.offStep);
    defRotAngle = readNumber("DefRotAngle", d.defRotAngle);
    midRotAngle = readNumber("MidRotAngle", d.midRotAngle);
    offRotAngle = readNumber("OffRotAngle", d.offRotAngle);
    defaultColor = integer("DefaultColor", d.defaultColor);
    previewColor = integer("PreviewColor", d.previewColor);  // light grey: readable thumbnails
    usePrevColor = flag("UsePrevColor", d.usePrevColor);
    // This and the next key are read as integers, not flags, so a value above 1 survives loading
    // and saving.
    usePrevPos = integer("UsePrevPos", d.usePrevPos);
    useDefMatrix = integer("UseDefMatrix", d.useDefMatrix);
    printModel = flag("PrintModel", d.printModel);
    printSteps = flag("PrintSteps", d.printSteps);
    multiSteps = flag("MultiSteps", d.multiSteps);
    printPL = flag("PrintPL", d.printPL);
    printPLPP = flag("PrintPLPP", d.printPLPP);
    printHQ = flag("PrintHQ", d.printHQ);
    printSubModel = flag("PrintSubModel", d.printSubModel);
    printSubList = flag("PrintSubList", d.printSubList);
    printHeader = flag("PrintHeader", d.printHeader);
    printFooter = flag("PrintFooter", d.printFooter);
    shading = flag("Shading", d.shading);
    enableBFC = flag("EnableBFC", d.enableBFC);
    backgroundColor = integer("BackgroundColor", d.backgroundColor);
    libraryColors = flag("LibraryColors", d.libraryColors);
    instructionsFade = flag("InstructionsFade", d.instructionsFade);
    visibleEdges = flag("VisibleEdges", d.visibleEdges);
    undoMemory = integer("UndoMemory", d.undoMemory);
    primitiveBudget = integer("PrimitiveBudget", d.primitiveBudget);
    placeOnStuds = flag("PlaceOnStuds", d.placeOnStuds);
}

bool AppSettings::writeKeys() {
    Registry* reg = registry_;
    if (!reg) return true;
    bool ok = true;
    // The store is called before ok is tested, so one refused key does not keep the later ones
    // from being written, and the failure is still remembered.
    auto text = [&](const char* key, const std::string& v) { ok = reg->setString(kSettingsSection, key, v) && ok; };
    auto integer = [&](const char* key, int32_t v) { ok = reg->setInt(kSettingsSection, key, v) && ok; };

    text("VornPath", vornPath);
    integer("BackgroundColor", backgroundColor);
    integer("Shading", shading);
    integer("EnableBFC", enableBFC);
    text("SavePath", savePath);
    text("Author", author);
    text("Favorites", favorites);
    integer("ScreenSelection", screenSelection);
    integer("RegFileTypes", regFileTypes);
    integer("ShowWarnings", showWarnings);
    integer("EditOnLoad", editOnLoad);
    integer("SmallPreview", smallPreview);
    integer("ViewLT", viewLT);
    integer("ViewRT", viewRT);
    integer("ViewLB", viewLB);
    integer("ViewRB", viewRB);
    integer("StudMode", studMode);
    integer("DevRotX", truncToInt(devRotX));
    integer("DevRotY", truncToInt(devRotY));
    integer("DevRotZ", truncToInt(devRotZ));
    integer("GridType", gridType);
    writeVector("DefStep", defStep);
    writeVector("MidStep", midStep);
    writeVector("OffStep", offStep);
    writeNumber("DefRotAngle", defRotAngle);
    writeNumber("MidRotAngle", midRotAngle);
    writeNumber("OffRotAngle", offRotAngle);
    integer("DefaultColor", defaultColor);
    integer("PreviewColor", previewColor);
    integer("UsePrevColor", usePrevColor);
    integer("UseDefMatrix", useDefMatrix);
    integer("UsePrevPos", usePrevPos);
    integer("APVT", apvt);
    integer("AutoPartUpgrade", autoPartUpgrade);
    integer("DrawToSelection", drawToSelection);
    integer("PrintSubModel", printSubModel);
    integer("PrintSubList", printSubList);
    integer("PrintModel", printModel);
    integer("PrintSteps", printSteps);
    integer("MultiSteps", multiSteps);
    integer("PrintPL", printPL);
    integer("PrintPLPP", printPLPP);
    integer("PrintHQ", printHQ);
    integer("PrintHeader", printHeader);
    integer("PrintFooter", printFooter);
    integer("LibraryColors", libraryColors);
    integer("InstructionsFade", instructionsFade);
    integer("VisibleEdges", visibleEdges);
    integer("UndoMemory", undoMemory);
    integer("PrimitiveBudget", primitiveBudget);
    integer("PlaceOnStuds", placeOnStuds);
    // Commits even after a refused key, so the values that were accepted become durable; the
    // result is false all the same.
    return reg->commit() && ok;
}

void AppSettings::loadColorFile() {
    ColorTable& table = defaultColorTable();
    // Read into a local, so colorBar changes only after a complete read.
    ColorBarSlots bar{};
    // The user's own file, when there is one, even a broken one; else the library's.
    const std::string user = userColorFile();
    std::error_code ec;
    // When the user's file exists but cannot be read whole, the built-in colours follow, not the
    // library's file. If its existence cannot be determined, the library's file is used.
    const bool hasOwn = !user.empty() && fs::exists(user, ec);
    if (readColorFile(hasOwn ? user : colorFile(vornPath), table, bar)) {
        colorBar = bar;
        return;
    }
    table = ColorTable::builtIn();
    colorBar = defaultColorBar();
}

bool AppSettings::saveColorFile() const {
    // With writing turned off or no folder set there is nothing to do, which counts as success so
    // that save() does not report a failure.
    if (!colorFileWritable_ || colorFolder_.empty()) return true;
    const std::string file = userColorFile();
    // A file the user made read-only is left alone (even where the user could replace it).
    struct stat st {};
    // The mode bits are tested besides access() because root passes access() even on a file of
    // mode 0444. A missing file makes stat() fail and is created below.
    if (::stat(file.c_str(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0)) return true;
    std::error_code ec;
    // The error is not looked at here: without the folder the write fails and returns false.
    fs::create_directories(colorFolder_, ec);
    return writeColorFile(file, defaultColorTable(), colorBar);
}

void AppSettings::loadColors() {
    loadColorFile();
    applyLibraryColors();
}

// Can be const because it changes the context's object, not the settings. With the flag off that
// object is replaced by a default one, so colours of an earlier library do not linger. Call it
// again after changing vornPath or libraryColors.
void AppSettings::applyLibraryColors() const {
    LibraryColors* library = context().libraryColors;
    if (library) *library = libraryColors ? LibraryColors::fromLibrary(vornPath) : LibraryColors();
}

bool AppSettings::load(const BasePathPrompt& askBasePath) {
    readKeys();
    // Colour numbers are unsigned in the store; a negative one is as far out of range as 32.
    if (backgroundColor < 0 || backgroundColor >= 32) backgroundColor = 15;
    recomputeOrientation();
    // A valid path is replaced by the form the check returns. An invalid one goes to the prompt;
    // without a prompt it is kept as stored and loading continues.
    const BasePathCheck check = validateBasePath(vornPath);
    if (check.status == kBasePathOk) {
        vornPath = check.path;
    } else if (askBasePath) {
        const std::optional<std::string> chosen = askBasePath(vornPath);
        // On a cancelled prompt the fields already hold the values read, but no colours are loaded
        // and nothing is saved.
        if (!chosen) return false;
        vornPath = validateBasePath(*chosen).path;
    }
    // Must follow the base path decision, or the models folder would be derived from a path that
    // was then replaced.
    if (savePath.empty()) savePath = modelsFolder(vornPath);
    loadColors();
    // Keys that were absent are stored now with the defaults used, and so are the paths just
    // settled.
    save();
    return true;
}

// Both parts run before the results are joined, so a failure with the keys does not keep the
// colours from being saved.
bool AppSettings::save() {
    const bool keys = writeKeys();
    const bool colors = saveColorFile();
    return keys && colors;
}

// Gives the current context's settings, or one fallback object shared by callers without any. The
// reference follows the context at the time of the call, so it should not be held across a change
// of context.
AppSettings& settings() {
    static AppSettings defaults;
    AppSettings* s = context().settings;
    return s ? *s : defaults;
}

}  // namespace talvo
