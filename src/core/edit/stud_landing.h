// Placing a part on a stud of another part of a model: the one rule that dropping a part on a
// pane, dragging a selected part and `talvo-cli edit attach` share. The landing part stands on
// the stud with one of its receptors (geometry/connections.h), its bottom on the other part's
// top, its up direction along the stud's; a stud another part covers passes the landing on to
// the stud of that part right above it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/math.h"
#include "geometry/connections.h"

namespace talvo {

class ElementList;
class ModelElement;
class PartElement;

// What is asked of a landing besides the target.
struct LandingAsk {
    const ElementList* definition = nullptr;  // the part that lands
    Mat3 rotation;                            // its orientation before it is stood on the stud
    int quarterTurns = 0;                     // quarter turns about the stud's axis (right-handed)
    int receptor = -1;                        // the receptor to use, from 0; -1: chosen by grab and aim
    Vec3 grab;                                // where the part is held, in its own frame
    std::optional<Vec3> aim;                  // the model point the held point should come nearest
    const ModelElement* moving = nullptr;     // a part of the model being moved: no target, no cover
};

// Where and how the part lands, and on what.
struct Landing {
    Vec3 position;
    Mat3 matrix;
    int target = -1;     // the position in the model of the part it stands on
    int stud = 0;        // the stud of that part, from 0
    int studCount = 0;   // the studs that part has
    int receptor = 0;    // the landing part's receptor on it
};

// Why nothing lands.
enum class LandingRefusal { NoPart, NoStuds, NoSuchStud, NoReceptors, Covered };

struct LandingResult {
    std::optional<Landing> landing;
    LandingRefusal refusal = LandingRefusal::NoPart;  // why, when there is no landing
};

// The receptors of every part of a model by where they are (to the nearest unit), so that the
// part covering a stud is found at once however large the model is. It stands for the model as it
// was when made: made again after the model changes (a drag makes one when it enters a pane).
class ReceptorIndex {
public:
    explicit ReceptorIndex(const ElementList& model);
    // The positions of the parts with a receptor at the point (to the nearest unit), in model order.
    const std::vector<int>* partsAt(const Vec3& point) const;
    size_t size() const { return parts_.size(); }

private:
    static uint64_t key(const Vec3& p);
    std::unordered_map<uint64_t, std::vector<int>> parts_;
};

// A stud of a placed part in model coordinates.
ConnectionPoint placedStud(const ModelElement& part, int stud);

// The stud of the part at the position nearest to a model point; -1 when it is no part with studs.
int nearestStud(const ElementList& model, int position, const Vec3& point);

// Lands the asked part on the stud (from 0) of the part at the position `target` of the model.
// With an index of the model's receptors the covering parts are looked up there, else every part
// of the model is looked at.
LandingResult landOnStud(const ElementList& model, int target, int stud, const LandingAsk& ask,
                         const ReceptorIndex* receptors = nullptr);

// The orientation that stands a part turned by `rotation` with its receptor direction `up` (in
// the part's frame) along `studUp`, then turned by quarter turns about it; entries within
// rounding of a whole number become that number.
Mat3 standingMatrix(const Mat3& rotation, const Vec3& up, const Vec3& studUp, int quarterTurns);

// Gives the part the landing's position and orientation.
void standAsLanded(PartElement& part, const Landing& landing);

// "on 3001.dat, stud 3 of 8", for the status bar.
std::string landingText(const ElementList& model, const Landing& landing);

// Why nothing landed, as a message: "the part at position 4 has no studs" ...
std::string refusalText(LandingRefusal refusal, int target, int stud);

}  // namespace talvo
