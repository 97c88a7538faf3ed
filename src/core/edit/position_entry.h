// The values of the Enter Position & Orientation dialog with the conversions and checks its
// buttons and OK run, and the checks and preview rotation of the Enter Rotation Angles dialog.
// The dialogs themselves only show these values; the document applies the results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/math.h"
#include "geometry/value_limits.h"

namespace talvo {

class PartElement;
struct AppSettings;

// The standard messages of a number field that keeps its dialog open.
inline constexpr const char* kEnterNumber = "Please enter a number.";
// The largest angle, either way, Enter Rotation Angles takes.
inline constexpr double kMaxRotationAngle = 360;
// Shown beside a matrix that is no rotation: its vector and angle are only the nearest turn.
inline constexpr const char* kNotARotation =
    "This matrix is not a rotation (it mirrors, scales or skews): the vector and angle show the turn nearest to it.";

// A number field as typed: one number, white space around it allowed. False for anything else,
// also for numbers that are not finite.
bool readNumberField(std::string_view text, double& value);

// "%g %g %g %g %g %g %g %g %g", row by row.
std::string formatMatrixText(const Mat3& m);
// Nine numbers separated by white space (anything after the ninth is ignored). False when the
// text does not yield nine finite numbers; the matrix is then unchanged.
bool readMatrixText(std::string_view text, Mat3& m);
// Whether the matrix turns without mirroring, scaling or skewing (to a thousandth).
bool isRotation(const Mat3& m);
// The largest entry of a matrix that places a part: it makes the part at most this many times larger.
inline constexpr double kMaxMatrixScale = 1e6;
// Refuses a matrix that flattens a part into nothing (determinant 0, such as the all-zero
// matrix) or makes it more than kMaxMatrixScale times larger; empty when it can place a part.
std::string placementMatrixProblem(const Mat3& m);
// The rotation about the axis by the angle, every entry rounded to six decimals.
Mat3 roundedAxisAngleMatrix(const Vec3& axis, double degrees);

struct PositionEntry {
    static constexpr double kMinAngle = -180, kMaxAngle = 180;

    // The starting values: the position and matrix of the single selected part with Absolute
    // checked and enabled, or the origin and the identity with Absolute off and disabled (pass
    // none). Use position values is checked; the vector and angle come from the matrix.
    static PositionEntry start(const PartElement* singlePart);

    // Absolute on shows the part's own position and matrix again; off shows the origin and the
    // identity, so that what is typed is an offset and a turn (not the part's values added once
    // more). Without a single part Absolute stays off.
    void setAbsolute(bool on);
    // Whether OK moves or turns anything: the checked values differ from those the fields showed
    // (the part's own, or the origin and the identity).
    bool changesPosition() const;
    bool changesRotation() const;

    // Checking one rotation box clears the other.
    void setUseVector(bool on);
    void setUseMatrix(bool on);
    // "Vec.->Mat.": the matrix from the vector and angle; its text becomes the saved copy.
    void vectorToMatrix();
    // "Mat.->Vec.": reads the matrix text (the saved copy is put back when it does not give nine
    // numbers), derives vector and angle, and keeps the text as the saved copy.
    void matrixToVector();
    // OK: reads the rotation as the checked box says. Empty when the values are accepted, else
    // the message that keeps the dialog open: also for a position or matrix entry that a file
    // cannot hold (fitsFile).
    std::string accept();
    bool usesRotation() const { return useVector || useMatrix; }

    Vec3 position;
    Vec3 vector;
    double angle = 0;
    std::string matrixText;
    std::string savedMatrixText;
    Mat3 matrix;  // the matrix last converted or read
    bool matrixIsRotation = true;  // of the matrix shown or last read from its text (kNotARotation)
    Vec3 partPosition, shownPosition;  // the single part's; what the fields showed
    Mat3 partMatrix, shownMatrix;
    bool usePosition = true;
    bool useVector = false;
    bool useMatrix = false;
    bool absolute = false;
    bool absoluteEnabled = false;
};

// Enter Rotation Angles: each angle must be a number from -360 to 360. Empty when accepted,
// else the message ("Please enter a number between -360 and 360.").
std::string checkRotationAngles(const Vec3& angles);
// Angles beyond a whole turn either way as the same turn within it (370 is 10): what a drag in
// the preview adds up to.
Vec3 wrapRotationAngles(const Vec3& angles);
// The orientation the preview shows for the angles and mode: Relative the default view rotation
// (DevRotX, DevRotY, DevRotZ) times the angles' rotation, Absolute the angles' rotation alone,
// Additive none (the preview keeps its own view).
std::optional<Mat3> rotationPreviewMatrix(const Vec3& angles, int mode, const AppSettings& settings);

}  // namespace talvo
