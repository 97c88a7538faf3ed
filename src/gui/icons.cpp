/*
 * Draws the editor's icons, logo and splash picture in code, without image files. Small helpers
 * for pixel text, arrows, bricks and pages are combined into one painter function per command id,
 * kept in a map that is built at first use. commandIcon looks the id up and has render run the
 * painter on a canvas of 16 x 15 units, once at single and once at double size. The element list's
 * row icons go another way, through a switch on a 9 x 12 canvas and a cache. The helpers set the
 * pen and brush they need and seldom restore them, so a drawing step must not count on the state
 * left before it.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <functional>
#include <map>

#include "edit/command_table.h"
#include "version.h"

namespace talvo {

namespace {

// One colour per axis, X red, Y green and Z blue, shared by the move, rotate and position icons.
const QColor kXColor(200, 40, 40);
const QColor kYColor(30, 150, 60);
const QColor kZColor(40, 90, 210);
const QColor kInk(40, 40, 48);
const QColor kBrick(205, 40, 35);
const QColor kPaper(252, 252, 250);
const QColor kArrow(30, 110, 170);

// A 3 x 5 pixel font for the few letters and digits the icons need.
const char* glyph(char ch) {
    // Fifteen cells per character, row by row from the top left, three to a row: '7' is 111, 001,
    // 010, 010, 010, a bar with a stroke below it. A character without a case gives null and
    // leaves a gap in the text, so a new label may need new cases here.
    switch (ch) {
        case '0': return "111101101101111";
        case '1': return "010110010010111";
        case '2': return "111001111100111";
        case '3': return "111001111001111";
        case '5': return "111100111001111";
        case '6': return "111100111101111";
        case '7': return "111001010010010";
        case 'X': return "101101010101101";
        case 'Y': return "101101010010010";
        case 'Z': return "111001010100111";
        case 'B': return "110101110101110";
        case 'F': return "111100110100100";
        case 'C': return "111100100100111";
        case 'L': return "100100100100111";
        case 'R': return "110101110101101";
        case 'i': return "010000010010010";
        case '?': return "111001011000010";
        default: return nullptr;
    }
}

// A character takes three pixels and a gap of one, and the gap after the last is dropped: "100" is
// 3 * 4 - 1 = 11 wide. Without the test an empty text would come out as -1.
int pixelTextWidth(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    return n > 0 ? n * 4 - 1 : 0;
}

// x and y are the top left corner of the first character. Cell k lies in column k % 3 and row k /
// 3, so k = 7 is the middle cell, column 1 of row 2. An unknown character is skipped, but x still
// moves on by 4.
void pixelText(QPainter& p, int x, int y, const char* text, const QColor& c) {
    for (; *text; ++text, x += 4) {
        const char* g = glyph(*text);
        if (!g) continue;
        for (int k = 0; k < 15; ++k)
            if (g[k] == '1') p.fillRect(QRectF(x + k % 3, y + k / 3, 1, 1), c);
    }
}

// Centres on the 16 wide canvas, rounding down: "100" starts at (16 - 11) / 2 = 2 and leaves 3
// free on the right. Four characters, 15 wide, are the most that fit.
void pixelTextCentred(QPainter& p, int y, const char* text, const QColor& c) {
    pixelText(p, (16 - pixelTextWidth(text)) / 2, y, text, c);
}

// Lines are antialiased, so a line one unit wide fills a single pixel row only when its coordinate
// ends in .5; on a whole number it would spread faintly over two rows. That is why so many
// coordinates below end in .5.
QPen pen(const QColor& c, double w = 1.0) {
    QPen pn(c, w);
    pn.setCapStyle(Qt::RoundCap);
    pn.setJoinStyle(Qt::RoundJoin);
    return pn;
}

// `from` gives only the direction; its distance from the tip does not matter. With the unit vector
// d and its normal n, the base lies `size` behind the tip and reaches 0.8 * size to either side,
// so the default head is 3.5 long and 5.6 wide.
void arrowHead(QPainter& p, QPointF tip, QPointF from, const QColor& c, double size = 3.5) {
    QPointF d = tip - from;
    double len = std::hypot(d.x(), d.y());
    // Equal points have no direction, and dividing by the length would spoil the coordinates.
    if (len == 0) return;
    d /= len;
    QPointF n(-d.y(), d.x());
    QPolygonF tri{tip, tip - d * size + n * size * 0.8, tip - d * size - n * size * 0.8};
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
}

void arrow(QPainter& p, QPointF a, QPointF b, const QColor& c, double w = 1.6) {
    QPointF d = b - a;
    double len = std::hypot(d.x(), d.y());
    // The shaft stops 2.5 before the tip, inside the 3.5 long head, so that its round end does not
    // blunt the point. From x 2 to 14.5 the shaft ends at 12 and the head begins at 11.
    QPointF shaftEnd = len > 0 ? b - d / len * 2.5 : b;
    p.setPen(pen(c, w));
    p.drawLine(a, shaftEnd);
    arrowHead(p, b, a, c);
}

// An arc in the rectangle from startDeg over spanDeg (counter-clockwise positive) with a head at its end.
void curvedArrow(QPainter& p, QRectF r, double startDeg, double spanDeg, const QColor& c) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    // The arc stops 22 degrees early, on whichever side it comes from, to leave the tip to the
    // head. A span of 180 from 0 is drawn to 158 while the head's tip sits at 180.
    double headDeg = spanDeg > 0 ? -22 : 22;
    // drawArc counts in sixteenths of a degree.
    p.drawArc(r, static_cast<int>(startDeg * 16), static_cast<int>((spanDeg + headDeg) * 16));
    // The point of the ellipse at an angle. The sine is subtracted because y grows downwards while
    // the angles run counter-clockwise.
    auto at = [&](double deg) {
        double rad = deg * std::numbers::pi / 180.0;
        return QPointF(r.center().x() + r.width() / 2 * std::cos(rad), r.center().y() - r.height() / 2 * std::sin(rad));
    };
    double end = startDeg + spanDeg;
    // The head points along the chord from 30 degrees before the end, which follows the bend
    // closely enough at this size.
    arrowHead(p, at(end), at(end - (spanDeg > 0 ? 30 : -30)), c, 3.2);
}

// The studs rise 2 above `body`, so the caller must leave that room over it. They are drawn first
// and the body's outline then closes their lower edge. For a body 8 wide the studs are 2 wide and
// start 1.44 and 4.64 from its left side.
void brick(QPainter& p, QRectF body, const QColor& c) {
    p.setPen(pen(c.darker(160), 1));
    p.setBrush(c);
    double studW = body.width() / 4;
    for (int k = 0; k < 2; ++k) {
        double x = body.left() + body.width() * (k == 0 ? 0.18 : 0.58);
        p.drawRect(QRectF(x, body.top() - 2, studW, 2));
    }
    p.drawRect(body);
    p.setPen(pen(c.lighter(140), 1));
    p.drawLine(QPointF(body.left() + 1, body.top() + 1), QPointF(body.right() - 1, body.top() + 1));
}

// The outline leaves out the top right corner, 3.5 each way, and the open line afterwards draws
// the turned-down flap inside it.
void page(QPainter& p, QRectF r) {
    double fold = 3.5;
    QPolygonF outline{r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold),
                      r.bottomRight(), r.bottomLeft()};
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPolygon(outline);
    p.drawPolyline(QPolygonF{QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)});
}

// A quadratic curve reaches half way to its control point, so the controls 6 above and below the
// centre give a lid 3 high on either side. The iris with its radius of 2.4 just fits between them.
void eye(QPainter& p, QPointF c, const QColor& iris) {
    QPainterPath lid;
    lid.moveTo(c.x() - 6.5, c.y());
    lid.quadTo(c.x(), c.y() - 6, c.x() + 6.5, c.y());
    lid.quadTo(c.x(), c.y() + 6, c.x() - 6.5, c.y());
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(lid);
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(c, 2.4, 2.4);
    p.setBrush(kInk);
    p.drawEllipse(c, 1, 1);
}

// Meant to be drawn last, across a finished picture, as Hide and GhostOff do.
void slash(QPainter& p) {
    p.setPen(pen(QColor(220, 30, 30), 1.8));
    p.drawLine(QPointF(2.5, 13), QPointF(13.5, 2));
}

// Draws the frame and cells - 1 lines each way: with 2 cells the lines cross at x 1.5 + 13 / 2 = 8
// and y 1.5 + 12 / 2 = 7.5. The fill is slightly transparent.
void grid(QPainter& p, int cells, const QColor& c) {
    QRectF r(1.5, 1.5, 13, 12);
    p.setPen(pen(c, 1));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(r);
    for (int k = 1; k < cells; ++k) {
        double x = r.left() + r.width() * k / cells, y = r.top() + r.height() * k / cells;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// The text rows 5 to 9 lie in the middle of the card, which spans 3.5 to 11.5 in height.
void card(QPainter& p, const char* text, const QColor& textColor) {
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(0.5, 3.5, 15, 8), 1.5, 1.5);
    pixelTextCentred(p, 5, text, textColor);
}

void stairs(QPainter& p, const QColor& c) {
    QPolygonF s{{1.5, 13.5}, {1.5, 10.5}, {5.5, 10.5}, {5.5, 7.5}, {9.5, 7.5}, {9.5, 4.5}, {14.5, 4.5}, {14.5, 13.5}};
    p.setPen(pen(c.darker(150), 1));
    p.setBrush(c);
    p.drawPolygon(s);
}

void ghostShape(QPainter& p) {
    QPainterPath g;
    g.moveTo(3, 14);
    g.lineTo(3, 7);
    // Starts at the left end of the circle and sweeps clockwise over the top to the right end,
    // because a negative sweep is clockwise. The points after it run back to the left as the
    // zigzag hem.
    g.arcTo(QRectF(3, 1.5, 10, 10), 180, -180);
    g.lineTo(13, 14);
    g.lineTo(11.3, 12.5);
    g.lineTo(9.6, 14);
    g.lineTo(8, 12.5);
    g.lineTo(6.4, 14);
    g.lineTo(4.7, 12.5);
    g.closeSubpath();
    p.setPen(pen(QColor(110, 110, 140), 1));
    p.setBrush(QColor(235, 238, 250));
    p.drawPath(g);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(6.5, 7), 1, 1.3);
    p.drawEllipse(QPointF(9.5, 7), 1, 1.3);
}

// The handle starts 0.7 r right and down of the centre, almost exactly on the rim, and the lens is
// drawn after it to cover that end. With centre (6, 6) and r 4 the handle ends at (12.4, 12.4),
// which must still lie on the canvas.
void magnifier(QPainter& p, QPointF c, double r) {
    p.setPen(pen(kInk, 1.6));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(c, r, r);
}

// The base is 5 behind the tip, on the left for a triangle pointing right and on the right
// otherwise. The height is fixed around y 7.5, the middle of the canvas.
void triangleTo(QPainter& p, double tipX, bool right, const QColor& c) {
    double back = right ? tipX - 5 : tipX + 5;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{{tipX, 7.5}, {back, 2.5}, {back, 12.5}});
}

void moveIcon(QPainter& p, char axis, bool toRight, const QColor& c) {
    // pixelText reads up to a zero, so the single letter needs one after it.
    const char text[2] = {axis, 0};
    pixelTextCentred(p, 1, text, c);
    if (toRight) arrow(p, {2, 10.5}, {14.5, 10.5}, c);
    else arrow(p, {14, 10.5}, {1.5, 10.5}, c);
}

// The letter stands inside the ring. The two directions mirror each other: 200 turning by -300 and
// -20 turning by 300 have their starts and ends at the same heights on opposite sides.
void rotateIcon(QPainter& p, char axis, bool toRight, const QColor& c) {
    const char text[2] = {axis, 0};
    pixelText(p, 6, 5, text, c);
    if (toRight) curvedArrow(p, QRectF(1.5, 1.5, 13, 12), 200, -300, c);
    else curvedArrow(p, QRectF(1.5, 1.5, 13, 12), -20, 300, c);
}

// The back with its tab comes first, so that the slanted front covers its lower part.
void folder(QPainter& p) {
    p.setPen(pen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygonF{{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 12.5}, {1.5, 12.5}});
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygonF{{1.5, 12.5}, {4, 7}, {15.5, 7}, {13.5, 12.5}});
}

void floppy(QPainter& p) {
    p.setPen(pen(QColor(20, 40, 90), 1));
    p.setBrush(QColor(60, 100, 190));
    p.drawPolygon(QPolygonF{{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 13.5}, {1.5, 13.5}});
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 8, 4.5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(3.5, 8.5, 9, 5));
}

void camera(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(QColor(90, 95, 110));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    p.drawRect(QRectF(5.5, 2.5, 5, 2));
    p.setBrush(QColor(170, 200, 240));
    p.drawEllipse(QPointF(8, 9), 3, 3);
    // fillRect uses neither pen nor brush, so this small light gets no outline.
    p.fillRect(QRectF(12, 6, 1.5, 1.5), QColor(255, 220, 80));
}

void landscape(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(QColor(170, 215, 250));
    p.drawRect(QRectF(1.5, 2.5, 13, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 160, 70));
    p.drawPolygon(QPolygonF{{2, 12}, {6, 6.5}, {9, 10}, {11, 8}, {14, 12}});
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(11.5, 5), 1.6, 1.6);
}

void scissors(QPainter& p) {
    p.setPen(pen(kInk, 1.3));
    p.drawLine(QPointF(5, 10), QPointF(11.5, 1.5));
    p.drawLine(QPointF(11, 10), QPointF(4.5, 1.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(190, 30, 30), 1.4));
    p.drawEllipse(QPointF(4, 12), 2.2, 2.2);
    p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
}

void clipboard(QPainter& p) {
    p.setPen(pen(QColor(110, 70, 30), 1));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(QRectF(4, 1, 5, 3));
    // The sheet comes last and lies over the lower right corner of the board.
    page(p, QRectF(6.5, 6.5, 8, 8));
}

// Painted from back to front: the blank sheet, the body over its lower edge, then the printed
// sheet over the body.
void printer(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 9.5, 7, 4.5));
    p.fillRect(QRectF(12, 7, 1.5, 1.2), QColor(60, 200, 60));
}

// Used alone for the place mode and with a question mark for the context help, which fits into the
// free corner at the upper right.
void pointer(QPainter& p) {
    QPolygonF a{{4, 1.5}, {4, 12.5}, {6.5, 10}, {8.5, 14}, {10, 13.2}, {8.2, 9.4}, {11.5, 9.4}};
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPolygon(a);
}

void fourWayArrow(QPainter& p) {
    QPointF c(8, 7.5);
    arrow(p, c, {8, 0.8}, kArrow, 1.4);
    arrow(p, c, {8, 14.2}, kArrow, 1.4);
    arrow(p, c, {1, 7.5}, kArrow, 1.4);
    arrow(p, c, {15, 7.5}, kArrow, 1.4);
}

void book(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF{{8, 4}, {1.5, 2.5}, {1.5, 12.5}, {8, 14}});
    p.drawPolygon(QPolygonF{{8, 4}, {14.5, 2.5}, {14.5, 12.5}, {8, 14}});
    brick(p, QRectF(2.8, 7.5, 4, 3), kBrick);
    p.setPen(pen(QColor(140, 140, 150), 1));
    for (double y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(9.5, y), QPointF(13.3, y - 0.4));
}

// The two arrows run opposite ways, one above and one below the two boxes, to show a swap.
void bufferExchange(QPainter& p) {
    p.setPen(pen(kInk, 1));
    p.setBrush(QColor(170, 200, 240));
    p.drawRect(QRectF(0.5, 4.5, 5, 6));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(10.5, 4.5, 5, 6));
    arrow(p, {5.5, 3}, {11, 3}, kArrow, 1.2);
    arrow(p, {10.5, 12.5}, {5, 12.5}, kArrow, 1.2);
}

// Marks the given points with small discs. Hollow ones set the second pair of points of the
// optional line apart from its two ends.
void primitiveDots(QPainter& p, const QPolygonF& pts, bool hollow = false) {
    p.setPen(pen(kInk, 1));
    p.setBrush(hollow ? kPaper : kInk);
    for (const auto& pt : pts) p.drawEllipse(pt, 1.3, 1.3);
}

// `which` is the distance from NavFirst: 0 is two triangles to the left with a bar, 1 and 2 are
// single triangles to the left and right, and 3, like any other value, is two to the right with a
// bar.
void navIcon(QPainter& p, int which) {
    const QColor c(30, 120, 60);
    switch (which) {
        case 0:
            p.fillRect(QRectF(1.5, 2.5, 1.8, 10), c);
            triangleTo(p, 3.5, false, c);
            triangleTo(p, 8.5, false, c);
            break;
        case 1: triangleTo(p, 5, false, c); break;
        case 2: triangleTo(p, 11, true, c); break;
        default:
            triangleTo(p, 7.5, true, c);
            triangleTo(p, 12.5, true, c);
            p.fillRect(QRectF(12.7, 2.5, 1.8, 10), c);
            break;
    }
}

void zoomIcon(QPainter& p, const char* digits) {
    p.setPen(pen(QColor(150, 170, 200), 1));
    p.setBrush(QColor(235, 242, 252));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 10), 2, 2);
    pixelTextCentred(p, 5, digits, kZColor.darker(130));
}

using Painter = std::function<void(QPainter&)>;

// The functions stored here draw nothing yet; render calls them whenever an icon is made. A
// command without an entry has no icon, and a second entry for the same id would replace the first
// without notice.
std::map<int, Painter> buildPainters() {
    using namespace cmd;
    std::map<int, Painter> m;
    m[FileNew] = [](QPainter& p) { page(p, QRectF(2.5, 0.5, 10, 14)); };
    m[FileOpen] = [](QPainter& p) { folder(p); };
    m[FileSave] = [](QPainter& p) { floppy(p); };
    m[SavePictures] = [](QPainter& p) { camera(p); };
    m[Cut] = [](QPainter& p) { scissors(p); };
    m[Copy] = [](QPainter& p) {
        page(p, QRectF(1.5, 0.5, 8, 10));
        page(p, QRectF(6.5, 4.5, 8, 10));
    };
    m[Paste] = [](QPainter& p) { clipboard(p); };
    // Runs counter-clockwise from the right end over the top to the left, where the head is; Redo
    // is its mirror image.
    m[Undo] = [](QPainter& p) { curvedArrow(p, QRectF(2.5, 3.5, 11, 10), 0, 180, kArrow); };
    m[Redo] = [](QPainter& p) { curvedArrow(p, QRectF(2.5, 3.5, 11, 10), 180, -180, kArrow); };
    m[FilePrint] = [](QPainter& p) { printer(p); };
    m[About] = [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 100, 200));
        p.drawEllipse(QRectF(1, 0.5, 14, 14));
        // Drawing the letter twice, one pixel apart, stretches it: the dot becomes two pixels high
        // and the stem four, in rows 6 to 9.
        pixelText(p, 6, 4, "i", Qt::white);
        pixelText(p, 6, 5, "i", Qt::white);
    };
    m[ContextHelp] = [](QPainter& p) {
        pointer(p);
        pixelText(p, 11, 1, "?", QColor(40, 100, 200));
    };
    m[MoveXLeft] = [](QPainter& p) { moveIcon(p, 'X', false, kXColor); };
    m[MoveXRight] = [](QPainter& p) { moveIcon(p, 'X', true, kXColor); };
    m[MoveYRight] = [](QPainter& p) { moveIcon(p, 'Y', true, kYColor); };
    m[MoveYLeft] = [](QPainter& p) { moveIcon(p, 'Y', false, kYColor); };
    m[MoveZRight] = [](QPainter& p) { moveIcon(p, 'Z', true, kZColor); };
    m[MoveZLeft] = [](QPainter& p) { moveIcon(p, 'Z', false, kZColor); };
    m[RotateXLeft] = [](QPainter& p) { rotateIcon(p, 'X', false, kXColor); };
    m[RotateXRight] = [](QPainter& p) { rotateIcon(p, 'X', true, kXColor); };
    m[RotateYLeft] = [](QPainter& p) { rotateIcon(p, 'Y', false, kYColor); };
    m[RotateYRight] = [](QPainter& p) { rotateIcon(p, 'Y', true, kYColor); };
    m[RotateZLeft] = [](QPainter& p) { rotateIcon(p, 'Z', false, kZColor); };
    m[RotateZRight] = [](QPainter& p) { rotateIcon(p, 'Z', true, kZColor); };
    m[EnterPosRot] = [](QPainter& p) {
        p.setPen(pen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(0.5, 3.5, 15, 8));
        pixelText(p, 2, 5, "X", kXColor);
        pixelText(p, 6, 5, "Y", kYColor);
        pixelText(p, 10, 5, "Z", kZColor);
    };
    m[AddPart] = [](QPainter& p) {
        brick(p, QRectF(1.5, 6.5, 11, 7), kBrick);
        p.setPen(pen(QColor(20, 150, 40), 2));
        p.drawLine(QPointF(12.5, 0.8), QPointF(12.5, 6.2));
        p.drawLine(QPointF(9.8, 3.5), QPointF(15.2, 3.5));
    };
    m[AddComment] = [](QPainter& p) {
        QPainterPath b;
        b.addRoundedRect(QRectF(0.5, 1.5, 15, 9), 2.5, 2.5);
        b.moveTo(4, 10.5);
        b.lineTo(3.5, 14);
        b.lineTo(7.5, 10.5);
        p.setPen(pen(kInk, 1));
        p.setBrush(QColor(255, 250, 205));
        // simplified joins the tail to the bubble, so the outline runs around both without a line
        // between them.
        p.drawPath(b.simplified());
        p.setPen(pen(QColor(120, 120, 120), 1));
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(3, 7.5), QPointF(10, 7.5));
    };
    m[AddStep] = [](QPainter& p) { stairs(p, QColor(150, 155, 170)); };
    m[AddRotationStep] = [](QPainter& p) {
        stairs(p, QColor(190, 195, 205));
        curvedArrow(p, QRectF(1, 0.5, 9, 9), 200, -260, QColor(220, 120, 20));
    };
    // The same picture as the rotation step with a red square added; a change to one should be
    // made in the other too.
    m[AddRotationEnd] = [](QPainter& p) {
        stairs(p, QColor(190, 195, 205));
        curvedArrow(p, QRectF(1, 0.5, 9, 9), 200, -260, QColor(220, 120, 20));
        p.fillRect(QRectF(11.5, 0.5, 3, 3), QColor(210, 30, 30));
    };
    m[AddBackground] = [](QPainter& p) { landscape(p); };
    m[AddClear] = [](QPainter& p) { card(p, "CLR", kInk); };
    m[BufferExchange] = [](QPainter& p) { bufferExchange(p); };
    // k is captured by value because the function runs long after the loop has ended. The four
    // navigation commands must have consecutive numbers, in the order navIcon expects.
    for (int k = 0; k < 4; ++k) m[NavFirst + k] = [k](QPainter& p) { navIcon(p, k); };
    m[ViewMode] = [](QPainter& p) { book(p); };
    m[PlaceMode] = [](QPainter& p) { pointer(p); };
    m[MoveMode] = [](QPainter& p) { fourWayArrow(p); };
    m[SizeMode] = [](QPainter& p) {
        magnifier(p, {6, 6}, 4);
        arrow(p, {13.5, 7.5}, {13.5, 1}, kArrow, 1.2);
        arrow(p, {13.5, 7.5}, {13.5, 14.2}, kArrow, 1.2);
    };
    m[GridCoarse] = [](QPainter& p) { grid(p, 2, QColor(90, 90, 110)); };
    m[GridMedium] = [](QPainter& p) { grid(p, 3, QColor(90, 90, 110)); };
    m[GridFine] = [](QPainter& p) { grid(p, 6, QColor(90, 90, 110)); };
    m[RotateViaOrigin] = [](QPainter& p) {
        p.setPen(pen(QColor(140, 140, 150), 1));
        p.drawLine(QPointF(8, 3.5), QPointF(8, 11.5));
        p.drawLine(QPointF(4, 7.5), QPointF(12, 7.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 7.5), 1.4, 1.4);
        curvedArrow(p, QRectF(1.5, 1, 13, 13), 120, -300, QColor(220, 120, 20));
    };
    m[AddLine] = [](QPainter& p) {
        p.setPen(pen(kInk, 1.4));
        p.drawLine(QPointF(2.5, 12.5), QPointF(13.5, 2.5));
        // The dots follow the line so that they cover its ends.
        primitiveDots(p, {{2.5, 12.5}, {13.5, 2.5}});
    };
    m[AddTriangle] = [](QPainter& p) {
        QPolygonF t{{8, 1.5}, {14.5, 13}, {1.5, 13}};
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(250, 200, 90));
        p.drawPolygon(t);
        primitiveDots(p, t);
    };
    m[AddQuad] = [](QPainter& p) {
        QPolygonF q{{3, 2}, {14, 3.5}, {12.5, 13}, {1.5, 11.5}};
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(130, 200, 120));
        p.drawPolygon(q);
        primitiveDots(p, q);
    };
    m[AddOptionalLine] = [](QPainter& p) {
        QPen dashed = pen(kInk, 1.2);
        // Dash lengths count in pen widths: at 1.2 wide a dash and a gap are 1.8 each, before the
        // round caps lengthen the dash into the gap.
        dashed.setDashPattern({1.5, 1.5});
        p.setPen(dashed);
        p.drawLine(QPointF(2.5, 12.5), QPointF(13.5, 2.5));
        primitiveDots(p, {{2.5, 12.5}, {13.5, 2.5}});
        primitiveDots(p, {{3, 3}, {13, 12}}, true);
    };
    m[AddBfc] = [](QPainter& p) { card(p, "BFC", QColor(40, 90, 170)); };
    // One label per zoom command in the order of their numbers, from Zoom300 to Zoom6. The loop
    // takes its end from the command numbers and not from this list, so a command added between
    // them needs its label at the same place, or the loop reads past the end.
    const char* zooms[] = {"300", "200", "150", "100", "75", "50", "25", "12", "6"};
    for (int k = 0; k <= Zoom6 - Zoom300; ++k) {
        // Copies the pointer to the literal, which lasts for the whole run; the array itself is
        // gone when the painter is called.
        const char* digits = zooms[k];
        m[Zoom300 + k] = [digits](QPainter& p) { zoomIcon(p, digits); };
    }
    m[ZoomAllFit] = [](QPainter& p) {
        p.setPen(pen(kArrow, 1.2));
        // A corner point with the directions in which its two strokes run inwards: (15, 1) with
        // (-1, 1) draws to (12, 1) and to (15, 4). The first entry names the type for the others.
        for (auto [x, y, dx, dy] : {std::array{1.0, 1.0, 1.0, 1.0}, {15.0, 1.0, -1.0, 1.0}, {1.0, 14.0, 1.0, -1.0},
                                    {15.0, 14.0, -1.0, -1.0}}) {
            p.drawLine(QPointF(x, y), QPointF(x + 3 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 3 * dy));
        }
        magnifier(p, {7, 6.5}, 3.2);
    };
    m[Ghost] = [](QPainter& p) { ghostShape(p); };
    m[GhostOff] = [](QPainter& p) {
        ghostShape(p);
        slash(p);
    };
    m[GroupCreate] = [](QPainter& p) {
        QPen dashed = pen(kInk, 1);
        dashed.setDashPattern({1.5, 1.5});
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 15, 14));
        brick(p, QRectF(2.5, 4.5, 5, 3.5), kBrick);
        brick(p, QRectF(8.5, 9.5, 5, 3.5), QColor(40, 90, 200));
    };
    m[Ungroup] = [](QPainter& p) {
        brick(p, QRectF(0.5, 3.5, 5, 3.5), kBrick);
        brick(p, QRectF(10.5, 10.5, 5, 3.5), QColor(40, 90, 200));
        arrow(p, {7.5, 7}, {4, 10.5}, kArrow, 1.2);
        arrow(p, {8.5, 7}, {12, 3.5}, kArrow, 1.2);
    };
    m[Hide] = [](QPainter& p) {
        eye(p, {8, 7.5}, QColor(80, 130, 200));
        slash(p);
    };
    m[Show] = [](QPainter& p) { eye(p, {8, 7.5}, QColor(80, 130, 200)); };
    m[ShowAll] = [](QPainter& p) {
        p.setPen(pen(kArrow, 1.2));
        // The corners sit a little further out than in ZoomAllFit, because the eye is 13 wide and
        // reaches from 1.5 to 14.5.
        for (auto [x, y, dx, dy] : {std::array{0.8, 1.0, 1.0, 1.0}, {15.2, 1.0, -1.0, 1.0}, {0.8, 14.0, 1.0, -1.0},
                                    {15.2, 14.0, -1.0, -1.0}}) {
            p.drawLine(QPointF(x, y), QPointF(x + 3 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 3 * dy));
        }
        eye(p, {8, 7.5}, QColor(80, 130, 200));
    };
    m[SnapToGrid] = [](QPainter& p) {
        grid(p, 3, QColor(160, 160, 175));
        p.setPen(Qt::NoPen);
        p.setBrush(kBrick);
        // The second crossing of the grid's lines lies at x 1.5 + 13 * 2 / 3 = 10.17 and y 1.5 +
        // 12 * 2 / 3 = 9.5, so the dot sits on it and has to move if the grid changes.
        p.drawEllipse(QPointF(10.2, 9.5), 2, 2);
        arrow(p, {4, 3.5}, {9, 8.3}, kArrow, 1.2);
    };
    m[PlaceOnStuds] = [](QPainter& p) {
        p.setPen(pen(kInk, 1));
        p.setBrush(kBrick);
        p.drawRect(QRectF(1.5, 10.5, 13, 4));
        p.drawRect(QRectF(3.5, 8.5, 3, 2));
        p.drawRect(QRectF(9.5, 8.5, 3, 2));
        arrow(p, {8, 1}, {8, 7}, kArrow, 1.2);
    };
    return m;
}

// ---- the element list's row icons, 9 x 12

void elementGlyph(QPainter& p, int index) {
    // Coordinates here are for the small canvas of elementIcon, so helpers with fixed positions
    // for 16 x 15 cannot be used without scaling.
    const QColor grey(120, 120, 130);
    switch (index) {
        case 0:  // a file that is not there
            p.setPen(pen(QColor(210, 30, 30), 1.6));
            p.drawLine(QPointF(1.5, 2.5), QPointF(7.5, 9.5));
            p.drawLine(QPointF(7.5, 2.5), QPointF(1.5, 9.5));
            break;
        case 1:  // comment
            p.setPen(pen(grey, 1));
            // The last of the three lines ends at 5 instead of 8, like the end of a paragraph.
            for (double y : {3.5, 6.0, 8.5}) p.drawLine(QPointF(1, y), QPointF(y < 8 ? 8 : 5, y));
            break;
        case 2: brick(p, QRectF(0.5, 5.5, 8, 5), kBrick); break;
        case 3:  // rotation step
            curvedArrow(p, QRectF(0.5, 2.5, 8, 8), 90, 270, kArrow);
            break;
        case 4:  // step
            // stairs is laid out for 16 x 15 and is shrunk to 9 x 12 here, which brings its corner
            // (14.5, 13.5) to about (8.2, 10.8). The saved state takes the scaling back
            // afterwards.
            p.save();
            p.scale(9.0 / 16, 12.0 / 15);
            stairs(p, QColor(90, 150, 90));
            p.restore();
            break;
        case 5:  // end of the rotation steps
            // The arrow of the rotation step again, in grey and struck through.
            curvedArrow(p, QRectF(0.5, 2.5, 8, 8), 90, 270, grey);
            p.setPen(pen(QColor(210, 30, 30), 1.4));
            p.drawLine(QPointF(1, 10.5), QPointF(8, 1.5));
            break;
        case 6: pixelText(p, 3, 4, "?", kInk); break;
        case 7:  // hidden
            p.setPen(pen(grey, 1));
            p.setBrush(Qt::NoBrush);
            // The outline of the body that case 2 fills, so a hidden part looks like an empty
            // brick.
            p.drawRect(QRectF(0.5, 5.5, 8, 5));
            break;
        case 8:
            p.setPen(pen(kInk, 1.2));
            p.drawLine(QPointF(1, 10), QPointF(8, 3));
            break;
        case 9:
        case 10: {
            // 9 is the triangle and 10 the quadrilateral; they differ in nothing but the corners.
            QPolygonF shape = index == 9 ? QPolygonF{{1, 10}, {8, 10}, {4.5, 3}} : QPolygonF{{1, 10}, {8, 10}, {7, 3}, {2, 4}};
            p.setPen(pen(kInk, 1));
            p.setBrush(QColor(170, 190, 230));
            p.drawPolygon(shape);
            break;
        }
        case 11: {
            QPen dashed = pen(kInk, 1.2);
            dashed.setDashPattern({1.5, 1.5});
            p.setPen(dashed);
            p.drawLine(QPointF(1, 10), QPointF(8, 3));
            break;
        }
        case 12:  // background picture
            p.fillRect(QRectF(0.5, 2.5, 8, 4), QColor(120, 170, 230));
            p.fillRect(QRectF(0.5, 6.5, 8, 4), QColor(100, 170, 80));
            p.setPen(pen(kInk, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0.5, 2.5, 8, 8));
            break;
        case 13: pixelText(p, 3, 4, "B", QColor(40, 90, 210)); break;
        case 14:
            p.setPen(pen(kInk, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.5, 3.5, 8, 7));
            break;
        case 15:  // buffer exchange
            arrow(p, QPointF(1, 4.5), QPointF(8, 4.5), kArrow, 1.2);
            arrow(p, QPointF(8, 8.5), QPointF(1, 8.5), kArrow, 1.2);
            break;
        case 16:  // group
            brick(p, QRectF(0.5, 3.5, 5, 3), kBrick);
            brick(p, QRectF(3.5, 8.5, 5, 3), QColor(40, 90, 210));
            break;
        case 17:  // ghost
            brick(p, QRectF(0.5, 5.5, 8, 5), QColor(200, 205, 225));
            break;
        // An unknown index draws nothing and leaves the icon transparent.
        default: break;
    }
}

// The map is built at the first call and then stays unchanged for the run, so references and
// iterators into it remain valid.
const std::map<int, Painter>& painters() {
    static const std::map<int, Painter> m = buildPainters();
    return m;
}

// The pixmap has scale times the pixels, but with the ratio set the painter still works in 16 x 15
// units: scale 2 gives 32 x 30 pixels from the same coordinates. The ratio has to be set before
// the painter starts.
QPixmap render(const Painter& paint, qreal scale) {
    QPixmap pm(QSize(16, 15) * scale);
    pm.setDevicePixelRatio(scale);
    // A new pixmap holds undefined pixels, so it must be cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pm;
}

// A 2 x 2 brick seen from above and in front, in the square of `size` pixels.
void paintLogoBrick(QPainter& p, QRectF box) {
    // The shape is laid out on a square of 100 x 100 and scaled by the width alone, so the box
    // should be square. A box 150 wide gives s = 1.5.
    double s = box.width() / 100.0;
    auto pt = [&](double x, double y) { return QPointF(box.left() + x * s, box.top() + y * s); };
    QColor top(232, 62, 52), front(190, 32, 28), side(150, 20, 20);
    // The edge grows with the logo but never gets thinner than one pixel: at 16 pixels 1.6 * 0.16
    // would be about 0.26, too faint to see.
    QPen edge(QColor(90, 10, 10), std::max(1.0, 1.6 * s));
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    // The three faces share the corner (58, 68), and neighbouring faces use the same points along
    // their edges; move such a point in all of them.
    p.setBrush(front);
    p.drawPolygon(QPolygonF{pt(8, 48), pt(58, 68), pt(58, 94), pt(8, 74)});
    p.setBrush(side);
    p.drawPolygon(QPolygonF{pt(58, 68), pt(94, 48), pt(94, 74), pt(58, 94)});
    p.setBrush(top);
    p.drawPolygon(QPolygonF{pt(8, 48), pt(44, 30), pt(94, 48), pt(58, 68)});
    // Studs: a side wall and a lit top each, back row first.
    const QPointF studs[] = {{44, 36}, {26, 44}, {62, 44}, {44, 54}};
    for (QPointF c : studs) {
        double rx = 9, ry = 4.5, h = 6;
        // Goes up the left side, along the front half of the top ellipse, down the right side and
        // back along the front half of the base. The top ellipse, drawn afterwards, closes the
        // stud.
        QPainterPath wall;
        wall.moveTo(pt(c.x() - rx, c.y()));
        wall.lineTo(pt(c.x() - rx, c.y() - h));
        wall.arcTo(QRectF(pt(c.x() - rx, c.y() - h - ry), pt(c.x() + rx, c.y() - h + ry)), 180, 180);
        wall.lineTo(pt(c.x() + rx, c.y()));
        wall.arcTo(QRectF(pt(c.x() - rx, c.y() - ry), pt(c.x() + rx, c.y() + ry)), 0, -180);
        p.setBrush(front);
        p.drawPath(wall);
        p.setBrush(top.lighter(112));
        p.drawEllipse(QRectF(pt(c.x() - rx, c.y() - h - ry), pt(c.x() + rx, c.y() - h + ry)));
    }
}

}  // namespace

// May build the map, but draws no icon.
bool hasCommandIcon(int id) { return painters().count(id) != 0; }

// Draws the icon anew at each call, since nothing is cached here. The double size serves screens
// with twice the pixel density. An id without a painter gives a null icon.
QIcon commandIcon(int id) {
    auto it = painters().find(id);
    if (it == painters().end()) return {};
    QIcon icon;
    icon.addPixmap(render(it->second, 1));
    icon.addPixmap(render(it->second, 2));
    return icon;
}

QPixmap logoPixmap(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintLogoBrick(p, QRectF(0, 0, size, size));
    return pm;
}

// Each index is drawn once and kept for the run, as list rows ask for the same few icons again and
// again. The cache has no lock, so calls belong on the GUI thread, where pixmaps are used anyway.
QIcon elementIcon(int index) {
    static std::map<int, QIcon> made;
    auto it = made.find(index);
    if (it != made.end()) return it->second;
    QPixmap pm(9, 12);
    pm.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is handed to the icon, as a pixmap should
        // not be copied while it is being painted on.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        elementGlyph(p, index);
    }
    return made.emplace(index, QIcon(pm)).first->second;
}

QIcon applicationIcon() {
    QIcon icon;
    // Each size is drawn afresh instead of scaled from one picture, which keeps the outline at
    // least one pixel wide in the small ones.
    for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(logoPixmap(size));
    return icon;
}

QPixmap splashPixmap() {
    QPixmap pm(420, 240);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs over the full height of 240 and its fill covers the whole pixmap, so no
    // clearing is needed first. A change of the height has to be made here too.
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(36, 60, 110));
    sky.setColorAt(1, QColor(16, 26, 52));
    p.fillRect(pm.rect(), sky);
    paintLogoBrick(p, QRectF(24, 50, 150, 150));
    p.setPen(Qt::white);
    QFont title = p.font();
    // Sizes in pixels keep the text within its fixed boxes whatever the screen's resolution.
    title.setPixelSize(54);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(190, 60, 220, 70), Qt::AlignLeft | Qt::AlignVCenter, "TALVO");
    // The painter's font is the title's by now, so the bold style has to be switched off again.
    QFont sub = p.font();
    sub.setPixelSize(16);
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(200, 210, 235));
    p.drawText(QRectF(192, 130, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, "Brick model editor");
    p.drawText(QRectF(192, 156, 220, 24), Qt::AlignLeft | Qt::AlignVCenter, "Version " + versionText());
    p.setPen(QColor(120, 140, 190));
    p.setBrush(Qt::NoBrush);
    // drawRect's outline reaches one pixel past the rectangle at the right and bottom; without the
    // shortening those two sides would be cut off.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

}  // namespace talvo
