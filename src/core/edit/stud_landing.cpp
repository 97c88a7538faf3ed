/*
 * Works out where a part comes to rest when it is put on a stud, and puts the outcome into words.
 * landOnStud checks the request, places the stud in model coordinates and climbs from covering
 * part to covering part until a stud is free; then a receptor is chosen, standingMatrix gives the
 * orientation, and the position follows from making receptor and stud meet. The search reads the
 * model without changing it; standAsLanded is what writes to a part. A ReceptorIndex narrows the
 * search for covers and has to match the model's present state.
 */
#include "edit/stud_landing.h"

#include <cmath>
#include <limits>

#include "geometry/element.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"

namespace talvo {

namespace {

constexpr double kSamePoint = 0.5;     // connection points closer than this meet
// A cosine of 0.999 lets the directions differ by about 2.6 degrees.
constexpr double kSameAxis = 0.999;    // the cosine within which two directions are one
constexpr double kWholeMatrix = 1e-9;  // matrix entries this close to a whole number are it
constexpr double kWholeUnit = 1e-4;    // coordinates this close to a whole unit are it

// Null for no element, for anything but a part and for a part without a definition, so callers
// need this one check before they use the definition.
const Connections* connectionsOfPart(const ModelElement* e) {
    if (!e || e->type != TYPE_PART || !e->definition) return nullptr;
    return &connectionsOf(*e->definition);
}

// Adding 0.0 turns a rounded -0.0 into plain 0. With a tolerance of 1e-4, 7.99996 becomes 8 while
// 7.9998 stays as it is.
double tidy(double v, double within) {
    const double whole = std::round(v);
    return std::fabs(v - whole) < within ? whole + 0.0 : v;
}

Vec3 tidy(const Vec3& v) { return {tidy(v.x, kWholeUnit), tidy(v.y, kWholeUnit), tidy(v.z, kWholeUnit)}; }

// Removes the share of d that runs along the axis, which must have length 1; what is left is the
// sideways offset.
Vec3 acrossAxis(const Vec3& d, const Vec3& axis) { return d - axis * dot(d, axis); }

// A direction at right angles to v.
Vec3 perpendicular(const Vec3& v) {
    // Crossing with X fails for a v along X, as the product would have no length to normalize;
    // from 0.9 on Z is used instead.
    const Vec3 other = std::fabs(v.x) < 0.9 ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    return normalized(cross(v, other));
}

// The turn that takes direction v to direction u (both of length 1).
Mat3 turnBetween(const Vec3& v, const Vec3& u) {
    const double c = dot(v, u);
    if (c > 1 - 1e-12) return Mat3();
    // Opposite directions have a zero cross product and so give no axis; a half turn about any
    // axis at right angles to u does the job.
    if (c < -1 + 1e-12) return fromAxisAngle(perpendicular(u), 180);
    return fromAxisAngle(cross(v, u), std::acos(std::fmin(1.0, c)) * 180 / PI);
}

// Whether a receptor of the placed part sits on the stud.
bool receptorOn(const ModelElement& part, const Connections& c, const ConnectionPoint& stud) {
    for (const ConnectionPoint& r : c.receptors) {
        // The direction is normalized after the matrix because a scaled part would otherwise
        // distort the cosine; the position keeps the scale, since the receptor really moves with
        // it.
        const Vec3 at = part.matrix * r.position + part.position;
        if (length(at - stud.position) < kSamePoint && dot(normalized(part.matrix * r.up), stud.up) > kSameAxis)
            return true;
    }
    return false;
}

// Whether the placed part can reach the point at all (its definition's box, placed, around it).
bool within(const ModelElement& part, const Vec3& point) {
    const ListBox& box = part.definition->bounds();
    if (!box.box.holdsPoints()) return false;
    const Mat3& M = part.matrix;
    double stretch = 0;
    // The longest matrix column is the largest scale along one of the part's own axes. It widens
    // the sphere around the box: a box of 40 x 24 x 80 has a half diagonal of about 46.3, so at
    // scale 2 points up to about 93 units from the centre go on to the receptor test.
    for (int col = 0; col < 3; ++col) stretch = std::fmax(stretch, length(Vec3(M[col], M[3 + col], M[6 + col])));
    const Vec3 centre = M * box.centre + part.position;
    return length(point - centre) <= length(box.size) * 0.5 * stretch + kSamePoint;
}

// Whether the element at the position (neither the target nor the moving one) has a receptor on the stud.
bool covers(const ElementList& model, size_t i, int target, const ConnectionPoint& stud, const ModelElement* moving) {
    const ModelElement* e = model.elements()[i].get();
    if (static_cast<int>(i) == target || e == moving) return false;
    // The cheap tests come first, so the receptors are walked only for parts whose sphere reaches
    // the stud.
    const Connections* c = connectionsOfPart(e);
    return c && !c->receptors.empty() && within(*e, stud.position) && receptorOn(*e, *c, stud);
}

// The part of the model with a receptor on the stud; -1: none.
int coverOf(const ElementList& model, int target, const ConnectionPoint& stud, const ModelElement* moving,
            const ReceptorIndex* index) {
    // The index lists parts by rounded point alone, so covers() still checks distance, direction
    // and the excluded parts. The comparison with count() skips positions the model no longer has.
    if (index) {
        if (const std::vector<int>* parts = index->partsAt(stud.position))
            for (int i : *parts)
                if (static_cast<size_t>(i) < model.count() && covers(model, static_cast<size_t>(i), target, stud, moving))
                    return i;
        return -1;
    }
    for (size_t i = 0; i < model.count(); ++i)
        if (covers(model, i, target, stud, moving)) return static_cast<int>(i);
    return -1;
}

// The cover's stud straight above the covered one along its axis; -1: none.
int studAbove(const ModelElement& cover, const ConnectionPoint& covered) {
    const Connections& c = connectionsOf(*cover.definition);
    int best = -1;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < c.studs.size(); ++k) {
        const ConnectionPoint s = placedStud(cover, static_cast<int>(k));
        const Vec3 d = s.position - covered.position;
        const double along = dot(d, covered.up);
        // Only studs above the covered one count, less than half a unit off its axis, and the
        // lowest of them wins: one 24 units up beats one 48 units up.
        if (dot(s.up, covered.up) > kSameAxis && along > 0 && length(acrossAxis(d, covered.up)) < kSamePoint &&
            along < nearest) {
            nearest = along;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// The landing of one receptor on the stud.
Landing landingWith(const LandingAsk& ask, const ConnectionPoint& stud, int receptor) {
    const ConnectionPoint& r = connectionsOf(*ask.definition).receptors[static_cast<size_t>(receptor)];
    Landing l;
    l.matrix = standingMatrix(ask.rotation, r.up, stud.up, ask.quarterTurns);
    // Solves matrix * receptor + position = stud for the position. With the stud at (10, 0, 10)
    // and the turned receptor at (-10, 24, -10), the part goes to (20, -24, 20).
    l.position = tidy(stud.position - l.matrix * r.position);
    l.receptor = receptor;
    return l;
}

// The receptor whose landing brings the held point nearest the aim, across the stud's axis.
int aimedReceptor(const LandingAsk& ask, const ConnectionPoint& stud) {
    // Tries a full landing for each receptor, as each shifts the part differently. Needs ask.aim
    // to be set, which chosenReceptor makes sure of.
    const size_t n = connectionsOf(*ask.definition).receptors.size();
    int best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < n; ++k) {
        const Landing l = landingWith(ask, stud, static_cast<int>(k));
        const Vec3 held = l.matrix * ask.grab + l.position;
        const double d = length(acrossAxis(held - *ask.aim, stud.up));
        // The margin leaves a tie with the earlier receptor, so rounding noise cannot make the
        // choice flip between equally good ones.
        if (d < nearest - 1e-6) {
            nearest = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// The receptor nearest the held point in the part's own frame, across its up direction.
int heldReceptor(const LandingAsk& ask) {
    // Without an aim the grab point alone decides: held at x = 12 with receptors at x = -10 and x
    // = 10 (up along Y, same z), the offsets are 22 and 2 and the second is taken.
    const auto& receptors = connectionsOf(*ask.definition).receptors;
    int best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < receptors.size(); ++k) {
        const double d = length(acrossAxis(ask.grab - receptors[k].position, receptors[k].up));
        if (d < nearest - 1e-6) {
            nearest = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// A receptor given in the request overrides grab and aim; landOnStud has checked its range by
// then.
int chosenReceptor(const LandingAsk& ask, const ConnectionPoint& stud) {
    if (ask.receptor >= 0) return ask.receptor;
    return ask.aim ? aimedReceptor(ask, stud) : heldReceptor(ask);
}

}  // namespace

// The stud number is not checked here: the caller passes one within the definition's studs, and a
// part that has a definition.
ConnectionPoint placedStud(const ModelElement& part, int stud) {
    const ConnectionPoint& s = connectionsOf(*part.definition).studs[static_cast<size_t>(stud)];
    return {part.matrix * s.position + part.position, normalized(part.matrix * s.up)};
}

int nearestStud(const ElementList& model, int position, const Vec3& point) {
    const ModelElement* part = model.at(position);
    const Connections* c = connectionsOfPart(part);
    if (!c) return -1;
    int best = -1;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < c->studs.size(); ++k) {
        // The full distance counts here, not just the sideways one, and the first of equally near
        // studs is kept.
        const double d = length(placedStud(*part, static_cast<int>(k)).position - point);
        if (d < nearest) {
            nearest = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

Mat3 standingMatrix(const Mat3& rotation, const Vec3& up, const Vec3& studUp, int quarterTurns) {
    const Vec3 u = normalized(studUp);
    // The shortest turn that brings the receptor direction onto the stud's, applied after the
    // part's own rotation, so its heading is kept as far as possible.
    const Mat3 stood = turnBetween(normalized(rotation * up), u) * rotation;
    // The second modulo brings negative counts into 0 to 3: -1 gives 3, a turn of 270 degrees.
    const int q = ((quarterTurns % 4) + 4) % 4;
    Mat3 m = fromAxisAngle(u, 90.0 * q) * stood;
    // Clears the rounding left by sines and cosines, so that right-angled parts get exact 0, 1 and
    // -1; an entry such as 0.7071 is left alone.
    for (double& v : m.m) v = tidy(v, kWholeMatrix);
    cleanNearZero(m);
    return m;
}

ReceptorIndex::ReceptorIndex(const ElementList& model) {
    for (size_t i = 0; i < model.count(); ++i) {
        const ModelElement* e = model.elements()[i].get();
        const Connections* c = connectionsOfPart(e);
        if (!c) continue;
        for (const ConnectionPoint& r : c->receptors) {
            std::vector<int>& here = parts_[key(e->matrix * r.position + e->position)];
            // Parts are visited in rising order, so looking at the last entry is enough to list a
            // part once per point, and each list stays in model order.
            if (here.empty() || here.back() != static_cast<int>(i)) here.push_back(static_cast<int>(i));
        }
    }
}

uint64_t ReceptorIndex::key(const Vec3& p) {
    // 21 bits an axis: whole units from about -1,000,000 to 1,000,000, wrapping beyond.
    const auto bits = [](double v) {
        // Infinite or undefined coordinates count as 0, as they have no integer value.
        const double r = std::round(std::isfinite(v) ? v : 0);
        // fmod keeps the value within the integer's range, and the offset makes it positive: -20
        // becomes 1048556. Points 1048576 units apart can share a key, which the distance test in
        // covers() sorts out.
        return static_cast<uint64_t>(static_cast<int64_t>(std::fmod(r, 1048576.0)) + 1048576) & 0x1FFFFF;
    };
    return bits(p.x) << 42 | bits(p.y) << 21 | bits(p.z);
}

// Null when no receptor was filed under the point; the list belongs to the index and lives as long
// as it does.
const std::vector<int>* ReceptorIndex::partsAt(const Vec3& point) const {
    const auto it = parts_.find(key(point));
    return it == parts_.end() ? nullptr : &it->second;
}

LandingResult landOnStud(const ElementList& model, int target, int stud, const LandingAsk& ask,
                         const ReceptorIndex* index) {
    LandingResult out;
    const ModelElement* part = model.at(target);
    const Connections* c = connectionsOfPart(part);
    if (!c || part == ask.moving) return out;
    // The refusal is set ahead of each check, so an early return already carries its reason. The
    // return above keeps the default NoPart, also for the part being moved.
    out.refusal = LandingRefusal::NoStuds;
    if (c->studs.empty()) return out;
    out.refusal = LandingRefusal::NoSuchStud;
    if (stud < 0 || static_cast<size_t>(stud) >= c->studs.size()) return out;
    out.refusal = LandingRefusal::NoReceptors;
    if (!ask.definition) return out;
    const auto& receptors = connectionsOf(*ask.definition).receptors;
    if (receptors.empty() || (ask.receptor >= 0 && static_cast<size_t>(ask.receptor) >= receptors.size())) return out;
    out.refusal = LandingRefusal::Covered;
    ConnectionPoint on = placedStud(*part, stud);
    // The limit ends the climb even if tilted parts cover each other in a ring; the answer is then
    // Covered.
    for (size_t climbed = 0; climbed <= model.count(); ++climbed) {
        const int cover = coverOf(model, target, on, ask.moving, index);
        if (cover < 0) {
            Landing l = landingWith(ask, on, chosenReceptor(ask, on));
            l.target = target;
            l.stud = stud;
            // Counted again from the final target, since a climb may have left the part that was
            // asked for.
            l.studCount = static_cast<int>(connectionsOf(*model.at(target)->definition).studs.size());
            out.landing = l;
            return out;
        }
        const ModelElement& coverPart = *model.at(cover);
        stud = studAbove(coverPart, on);
        if (stud < 0) return out;
        // The cover becomes the target, which also keeps coverOf from finding it again for its own
        // stud.
        target = cover;
        on = placedStud(coverPart, stud);
    }
    return out;
}

void standAsLanded(PartElement& part, const Landing& landing) {
    part.matrix = landing.matrix;
    part.position = landing.position;
    // Called last, when the new matrix is in place.
    part.matrixChanged();
}

std::string landingText(const ElementList& model, const Landing& landing) {
    const ModelElement* part = model.at(landing.target);
    const std::string name = part ? part->text : std::string();
    // Studs count from 0 inside and from 1 in the text: index 2 of 8 reads "stud 3 of 8".
    return "on " + name + ", stud " + std::to_string(landing.stud + 1) + " of " + std::to_string(landing.studCount);
}

// Expects the target and stud as they were asked for, not those a climb reached.
std::string refusalText(LandingRefusal refusal, int target, int stud) {
    const std::string at = "the element at position " + std::to_string(target);
    switch (refusal) {
        case LandingRefusal::NoPart: return at + " is no part";
        case LandingRefusal::NoStuds: return at + " has no studs";
        case LandingRefusal::NoSuchStud: return at + " has no stud " + std::to_string(stud + 1);
        case LandingRefusal::NoReceptors: return "the part has nothing under it that takes a stud";
        case LandingRefusal::Covered:
            return "stud " + std::to_string(stud + 1) + " of " + at + " is covered by a part without a stud above it";
    }
    return {};
}

}  // namespace talvo
