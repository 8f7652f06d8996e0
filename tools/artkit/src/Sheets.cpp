/*
 * Paints the interface pictures and gathers them into five atlas sheets. buildSheets() makes one
 * SheetPainter from the fonts and the lot geometry and hands it to one function per sheet, which
 * paints a Canvas for each frame and adds it to an AtlasBuilder under a file name. Frame sizes are
 * written in points; px() turns them into whole pixels and k() scales the details drawn inside.
 * The lot geometry also sizes the board's cars, the block and the backdrops, so those follow when
 * it changes. The car looks are shared between sheets, so a change of paint shows in several of
 * them.
 */
#include "artkit/Sheets.h"

#include <cmath>
#include <string>

#include "artkit/CarPainter.h"
#include "artkit/Scenery.h"
#include "artkit/Shapes.h"
#include "artkit/TextPainter.h"

namespace artkit {

namespace {

// Colours of the interface.
const Color kNavy = Color::hex(0x1f3a5f);
const Color kBlue = Color::hex(0x2f80ed);
const Color kGreen = Color::hex(0x27ae60);
const Color kOrange = Color::hex(0xf2872f);
const Color kRed = Color::hex(0xe0413a);
const Color kPurple = Color::hex(0x8e44ad);
const Color kYellow = Color::hex(0xf2c230);
const Color kCyan = Color::hex(0x1fa9c9);
const Color kGrey = Color::hex(0x8a919c);
const Color kCream = Color::hex(0xfdf7e8);
const Color kWhite = Color::hex(0xffffff);

// Car paint per piece type; the player's red with white stripes is unlike any other car.
const CarLook kPlayer{CarKind::Sports, Color::hex(0xe5282a), true};
const CarLook kEnemy1{CarKind::Sedan, Color::hex(0x2f6fdc), false};
const CarLook kEnemy2{CarKind::Truck, Color::hex(0x2e9e4f), false};
const CarLook kEnemy3{CarKind::Sedan, Color::hex(0xf0b419), false};
const CarLook kEnemy4{CarKind::Bus, Color::hex(0x8a4fc8), false};

// Frame sizes are given in points; the art is drawn at pixelsPerPoint.
class SheetPainter {
public:
    // Keeps references only, so the fonts and the geometry must outlive the painter; in
    // buildSheets() both belong to the caller and the painter is a local.
    SheetPainter(const ArtFonts& fonts, const LotGeometry& geometry) : m_fonts(fonts), m_g(geometry) {}

    int px(float points) const { return m_g.px(points); }
    // Use k() for positions and line widths inside a picture, where fractions of a pixel are fine,
    // and px() for canvas sizes, which must be whole.
    float k() const { return m_g.pixelsPerPoint; }
    const ArtFonts& fonts() const { return m_fonts; }
    const LotGeometry& geometry() const { return m_g; }

    Canvas button(float w, float h, const Color& face, std::optional<Icon> icon, const std::string& caption,
                  bool iconAbove = true) const {
        return paintButton(px(w), px(h), ButtonLook{face, 10.0f * k(), 3.0f * k()}, icon, caption, m_fonts,
                           iconAbove);
    }

    Canvas caption(float w, float h, const std::string& text, const Color& fill, const Color& outline,
                   float outlinePoints) const {
        // outlinePoints is in points like the other sizes, hence the factor; 0 passes an outline
        // width of 0.
        return paintCaption(px(w), px(h), text, m_fonts.bold, fill, outline, outlinePoints * k());
    }

private:
    const ArtFonts& m_fonts;
    const LotGeometry& m_g;
};

// Stacks a shadow, a white plate and a navy face. The sizes are taken from s so that the shadow,
// shifted 2 points down from the plate, ends exactly at the canvas edge: 3k + (s - 3k) = s.
Canvas hudFrame(const SheetPainter& p, float size) {
    const float s = static_cast<float>(p.px(size));
    Canvas c(p.px(size), p.px(size));
    const float k = p.k();
    fillShape(c, RoundRect{2.0f * k, 3.0f * k, s - 3.0f * k, s - 3.0f * k, 11.0f * k},
              Color::hex(0x000000, 0.3f));
    const RoundRect outer{1.0f * k, 1.0f * k, s - 3.0f * k, s - 3.0f * k, 11.0f * k};
    fillShape(c, outer, kWhite);
    // Inset by 2.5 points on each side, which leaves that much white as a frame.
    const RoundRect inner{outer.x + 2.5f * k, outer.y + 2.5f * k, outer.w - 5.0f * k, outer.h - 5.0f * k,
                          9.0f * k};
    fillShape(
        c, inner,
        LinearGradient{{0.0f, inner.y}, {0.0f, inner.y + inner.h}, kNavy.shaded(1.3f), kNavy.shaded(0.85f)});
    return c;
}

// The dial sits 3 points below the middle to make room for the crown. At size 72 its centre is at
// y 39 and r is 30, so the white ring of radius 32 ends at 71, one point above the bottom edge.
Canvas countFrame(const SheetPainter& p, float size) {
    const float s = static_cast<float>(p.px(size));
    const float k = p.k();
    Canvas c(p.px(size), p.px(size));
    const float cx = s * 0.5f;
    const float cy = s * 0.5f + 3.0f * k;
    const float r = s * 0.5f - 6.0f * k;
    // A stopwatch: crown and buttons, ring, face.
    fillShape(c, RoundRect{cx - 5.0f * k, 1.0f * k, 10.0f * k, 6.0f * k, 2.0f * k}, kWhite);
    fillShape(c, Capsule{{cx + r * 0.72f, cy - r * 0.72f}, {cx + r * 0.86f, cy - r * 0.86f}, 3.0f * k},
              kWhite);
    fillShape(c, Circle{cx + 1.5f * k, cy + 2.0f * k, r + 2.0f * k}, Color::hex(0x000000, 0.3f));
    fillShape(c, Circle{cx, cy, r + 2.0f * k}, kWhite);
    // Each smaller disc covers the middle of the one before, so the order matters: in points,
    // white shows from r + 2 in to r - 1.5, and orange from there to r - 5.
    fillShape(c, Circle{cx, cy, r - 1.5f * k}, kOrange);
    fillShape(c, Circle{cx, cy, r - 5.0f * k},
              LinearGradient{{0.0f, cy - r}, {0.0f, cy + r}, kNavy.shaded(1.3f), kNavy});
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of pi / 6, 30 degrees each, on a circle 3 points inside the face's edge.
        const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
        fillShape(c, Circle{cx + std::cos(a) * (r - 8.0f * k), cy + std::sin(a) * (r - 8.0f * k), 1.0f * k},
                  kWhite.withAlpha(0.5f));
    }
    return c;
}

Canvas puff(const SheetPainter& p, float w, float h) {
    Canvas c(p.px(w), p.px(h));
    const float k = p.k();
    const Point blobs[] = {{7.0f, 13.0f}, {13.0f, 9.0f}, {19.0f, 12.0f}, {13.0f, 15.0f}, {22.0f, 7.0f}};
    const float radii[] = {5.5f, 6.5f, 5.5f, 5.0f, 3.5f};
    for (int i = 0; i < 5; ++i) {
        fillShape(c, Circle{blobs[i].x * k, blobs[i].y * k, radii[i] * k}, Color::hex(0xb9bec7, 0.9f));
    }
    // A second loop, so that no grey blob covers the highlight of an earlier one.
    for (int i = 0; i < 5; ++i) {
        fillShape(c, Circle{blobs[i].x * k - 1.5f * k, blobs[i].y * k - 1.5f * k, radii[i] * 0.6f * k},
                  Color::hex(0xf4f5f7));
    }
    return c;
}

// The towed title banner; later frames show it coming apart into confetti.
Canvas titleBanner(const SheetPainter& p, float w, float h, int stage) {
    // Stage 1 is the whole cloth with ropes, 2 a shrunken, skewed cloth with 14 strips, 3 just 40
    // strips, and 4 just 22 smaller, fainter ones.
    const int W = p.px(w);
    const int H = p.px(h);
    const float k = p.k();
    Canvas c(W, H);
    const float Wf = static_cast<float>(W);
    const float Hf = static_cast<float>(H);
    const Color cloth = Color::hex(0xfff3d6);
    const Color trim = kRed;
    if (stage == 1) {
        // Tow ropes on the left edge, toward the small car.
        fillShape(c, Capsule{{1.5f * k, Hf * 0.62f}, {10.0f * k, Hf * 0.2f}, 0.8f * k}, Color::hex(0x6b4a2e));
        fillShape(c, Capsule{{1.5f * k, Hf * 0.62f}, {10.0f * k, Hf * 0.85f}, 0.8f * k},
                  Color::hex(0x6b4a2e));
    }
    if (stage <= 2) {
        // The inset pulls in both ends by 6 points; the tilt lowers the top left corner and lifts
        // the bottom left one by 4.
        const float inset = stage == 1 ? 0.0f : 6.0f * k;
        const float tilt = stage == 1 ? 0.0f : 4.0f * k;
        const Polygon body{{{10.0f * k + inset, 4.0f * k + tilt},
                            {Wf - 4.0f * k - inset, 4.0f * k},
                            {Wf - 8.0f * k - inset, Hf * 0.5f},
                            {Wf - 4.0f * k - inset, Hf - 6.0f * k},
                            {10.0f * k + inset, Hf - 6.0f * k - tilt}}};
        // A copy, so moving its points leaves body where it is for the fills below.
        Polygon shadow = body;
        for (Point& pt : shadow.points) {
            pt.x += 2.0f * k;
            pt.y += 3.0f * k;
        }
        fillShape(c, shadow, Color::hex(0x000000, 0.28f));
        fillShape(c, body, cloth);
        strokeShape(c, body, 3.0f * k, trim);
        Polygon hem = body;
        for (Point& pt : hem.points) {
            // Each corner moves 4 points toward the half it does not lie in, which puts the hem
            // inside the cloth's outline.
            pt.x += (pt.x < Wf * 0.5f ? 4.0f : -4.0f) * k;
            pt.y += (pt.y < Hf * 0.5f ? 4.0f : -4.0f) * k;
        }
        strokeShape(c, hem, 1.0f * k, trim.withAlpha(0.6f));
    }
    if (stage >= 2) {
        // Seeded with the stage, so the frames scatter their strips differently.
        scatterConfetti(c, stage == 2 ? 14 : (stage == 3 ? 40 : 22), (stage == 4 ? 2.5f : 3.5f) * k,
                        static_cast<std::uint32_t>(stage), stage == 4 ? 0.6f : 0.95f);
    }
    return c;
}

// A sign board: the title stands on the lot's top edge, so it is drawn as the lot's sign, not loose text.
Canvas titleText(const SheetPainter& p, float w, float h) {
    Canvas c(p.px(w), p.px(h));
    const float k = p.k();
    const float Wf = static_cast<float>(c.width());
    const float Hf = static_cast<float>(c.height());
    fillShape(c, RoundRect{3.0f * k, 4.0f * k, Wf - 5.0f * k, Hf - 5.0f * k, 10.0f * k},
              Color::hex(0x000000, 0.3f));
    const RoundRect board{1.0f * k, 1.0f * k, Wf - 5.0f * k, Hf - 5.0f * k, 10.0f * k};
    fillShape(c, board,
              LinearGradient{{0.0f, board.y}, {0.0f, board.y + board.h}, kNavy.shaded(1.25f), kNavy});
    strokeShape(c, board, 2.5f * k, kWhite);
    // Hf is only a starting size, replaced by the fitted one before drawing. The fields are given
    // by position, so their order must follow TextStyle.
    TextStyle style{&p.fonts().bold,   Hf,       Color::hex(0xffe27a),       Color::hex(0xffa928),
                    kRed.shaded(0.7f), 2.0f * k, Color::hex(0x000000, 0.5f), static_cast<int>(2.0f * k)};
    // Measures the same string that is drawn next; a change to one must be made to the other or
    // the text may leave the board. The margins are 9 points at each side and 5 above and below.
    style.size = fittedTextSize("ZENTROVA", style, board.w - 18.0f * k, board.h - 10.0f * k);
    drawTextCentered(c, "ZENTROVA", board.x + board.w * 0.5f, board.y + board.h * 0.5f, style);
    return c;
}

// A kind of 1 gives blue with a check mark, 2 cream with a faint green dot, and any other value
// grey with a lock. The darker plate is drawn first and ends 2.5 points lower than the face, which
// leaves a lip along the bottom.
Canvas stageButton(const SheetPainter& p, float size, int kind) {
    const int S = p.px(size);
    const float k = p.k();
    Canvas c(S, S);
    const float s = static_cast<float>(S);
    const Color face = kind == 1 ? kBlue : (kind == 2 ? kCream : Color::hex(0x9aa1ab));
    fillShape(c, RoundRect{1.0f * k, 3.0f * k, s - 2.0f * k, s - 4.0f * k, 9.0f * k},
              face.shaded(kind == 2 ? 0.7f : 0.55f));
    const RoundRect top{1.0f * k, 1.0f * k, s - 2.0f * k, s - 4.5f * k, 9.0f * k};
    fillShape(c, top,
              LinearGradient{{0.0f, top.y}, {0.0f, top.y + top.h}, face.shaded(1.12f), face.shaded(0.94f)});
    strokeShape(c, top, 1.2f * k, face.shaded(0.5f));
    if (kind == 1) {
        drawIcon(c, Icon::Check, s * 0.5f, s * 0.72f, s * 0.3f, Color::hex(0xffe27a));
    } else if (kind == 2) {
        fillShape(c, Circle{s * 0.5f, s * 0.72f, 3.0f * k}, kGreen.withAlpha(0.5f));
    } else {
        drawIcon(c, Icon::Lock, s * 0.5f, s * 0.47f, s * 0.5f, Color::hex(0x5b626c));
    }
    return c;
}

Canvas helpPicture(const SheetPainter& p, float w, float h) {
    const float k = p.k();
    Canvas c = paintPanel(p.px(w), p.px(h), kCream, kNavy, 14.0f * k, "HOW TO PLAY", 28.0f * k, p.fonts());
    // A small board: three columns of cells, the player car above the exit, a car blocking it.
    const float cell = 22.0f * k;
    // Centres a board of four by four cells; at a panel width of 280 points it runs from 96 to
    // 184.
    const float left = (static_cast<float>(c.width()) - 4.0f * cell) * 0.5f;
    const float top = 45.0f * k;
    fillShape(
        c,
        RoundRect{left - 4.0f * k, top - 4.0f * k, 4.0f * cell + 8.0f * k, 4.0f * cell + 8.0f * k, 6.0f * k},
        Color::hex(0x464a52));
    // Five lines each way bound the four cells.
    for (int i = 0; i <= 4; ++i) {
        const float x = left + cell * static_cast<float>(i);
        const float y = top + cell * static_cast<float>(i);
        fillShape(c, Capsule{{x, top}, {x, top + 4.0f * cell}, 0.8f * k}, kWhite.withAlpha(0.5f));
        fillShape(c, Capsule{{left, y}, {left + 4.0f * cell, y}, 0.8f * k}, kWhite.withAlpha(0.5f));
    }
    // Cars are 0.9 of a cell across, and (cell - across) * 0.5 below splits the rest evenly on
    // both sides of the lane.
    const float across = cell * 0.9f;
    const Canvas player =
        paintCar(static_cast<int>(across), static_cast<int>(cell * 2.0f), kPlayer, Facing::Down);
    // Counting from 0, the player takes column 1, rows 0 and 1; the blocker row 2, columns 1 and
    // 2; the third car column 3, rows 0 and 1. Column 3 of row 2 stays empty so that the blocker
    // can move one cell right and free column 1.
    c.draw(player, static_cast<int>(left + cell + (cell - across) * 0.5f), static_cast<int>(top));
    const Canvas blocker =
        paintCar(static_cast<int>(cell * 2.0f), static_cast<int>(across), kEnemy3, Facing::Left);
    c.draw(blocker, static_cast<int>(left + cell),
           static_cast<int>(top + 2.0f * cell + (cell - across) * 0.5f));
    const Canvas other =
        paintCar(static_cast<int>(across), static_cast<int>(cell * 2.0f), kEnemy1, Facing::Down);
    c.draw(other, static_cast<int>(left + 3.0f * cell + (cell - across) * 0.5f), static_cast<int>(top));
    // Arrows: the blocker slides right, the player car then leaves at the bottom.
    const Color arrow = kOrange;
    const float ay = top + 2.5f * cell;
    fillShape(c, Capsule{{left + 3.1f * cell, ay}, {left + 3.7f * cell, ay}, 2.0f * k}, arrow);
    fillShape(c,
              Polygon{{{left + 3.7f * cell, ay - 6.0f * k},
                       {left + 4.15f * cell, ay},
                       {left + 3.7f * cell, ay + 6.0f * k}}},
              arrow);
    const float ax = left + 1.5f * cell;
    fillShape(c, Capsule{{ax, top + 4.0f * cell + 6.0f * k}, {ax, top + 4.0f * cell + 16.0f * k}, 2.0f * k},
              arrow);
    fillShape(c,
              Polygon{{{ax - 6.0f * k, top + 4.0f * cell + 16.0f * k},
                       {ax + 6.0f * k, top + 4.0f * cell + 16.0f * k},
                       {ax, top + 4.0f * cell + 24.0f * k}}},
              arrow);
    const Font& font = p.fonts().bold;
    // With the board top at 45, this is 45 + 88 + 34 = 167 points; the three lines are centred at
    // 167, 184 and 201 in a panel 220 high.
    const float lineTop = top + 4.0f * cell + 34.0f * k;
    const char* lines[] = {"Drag cars along their lanes.", "Drive the red car out below!",
                           "Fewer moves is better."};
    for (int i = 0; i < 3; ++i) {
        TextStyle style{&font, 14.0f * k, kNavy, {}, {}, 0.0f, {}, 0};
        // Fitted for each line on its own, so a long line may come out smaller than its
        // neighbours.
        style.size = fittedTextSize(lines[i], style, static_cast<float>(c.width()) - 40.0f * k, 16.0f * k);
        drawTextCentered(c, lines[i], static_cast<float>(c.width()) * 0.5f,
                         lineTop + static_cast<float>(i) * 17.0f * k, style);
    }
    return c;
}

Canvas pausePanel(const SheetPainter& p, float w, float h) {
    const float k = p.k();
    Canvas c = paintPanel(p.px(w), p.px(h), kCream, kNavy, 16.0f * k, "PAUSE", 30.0f * k, p.fonts());
    // Three parked cars low along the bottom: the button row stands at a fixed height above the window
    // bottom while the panel is centred, so it wanders over most of the panel between short and tall
    // windows and needs the whole middle clear.
    const float y = static_cast<float>(c.height()) - 44.0f * k;
    // Indexed by i below, so the array and the loop must keep the same length.
    const CarLook looks[] = {kEnemy1, kEnemy3, kEnemy2};
    for (int i = 0; i < 3; ++i) {
        const Canvas car =
            paintCar(p.px(64.0f), p.px(28.0f), looks[i], i == 1 ? Facing::Right : Facing::Left);
        // Cars 64 wide at steps of 72 leave gaps of 8; the last ends at 34 + 144 + 64 = 242 of the
        // panel's 280 points. With y 44 above the bottom and a height of 28, 16 points stay free
        // below.
        c.draw(car, static_cast<int>((34.0f + 72.0f * static_cast<float>(i)) * k), static_cast<int>(y));
    }
    return c;
}

Canvas backdropWithTrees(const SheetPainter& p, float w, float h, const Color& light, const Color& dark) {
    // The result is striped lawn alone, with stripes 20 points wide; light and dark set its two
    // colours.
    Canvas c = paintLawn(p.px(w), p.px(h), light, dark, p.px(20.0f));
    return c;
}

// The result's buttons stand at a fixed fraction of their own height above the window bottom, so the lower
// part of every window is left to the backdrop: a road with a finish line and the red car crossing it,
// drawn in the rows that stay below the buttons on every window from 427 to 694 points.
void paintFinishRoad(const SheetPainter& p, Canvas& c) {
    const float k = p.k();
    const float H = static_cast<float>(c.height());
    const float W = static_cast<float>(c.width());
    // Measured up from the bottom edge, so the road keeps its place whatever the backdrop height:
    // it covers 206 to 154 points above the bottom.
    const float top = H - 206.0f * k;
    const float road = 52.0f * k;
    // Reaches 4 points beyond the road above and below, which remain as kerbs once the road is
    // filled in.
    fillShape(c, RoundRect{0.0f, top - 4.0f * k, W, road + 8.0f * k, 0.0f}, Color::hex(0xd9d2c3));
    fillShape(c, RoundRect{0.0f, top, W, road, 0.0f}, Color::hex(0x4a4d55));
    const float mid = top + road * 0.5f;
    for (float x = 8.0f * k; x < W; x += 32.0f * k) {
        fillShape(c, Capsule{{x, mid}, {x + 16.0f * k, mid}, 1.2f * k}, kWhite.withAlpha(0.8f));
    }
    // Finish line: two columns of squares across the road.
    const float square = road / 8.0f;
    // Eight squares fill the road's 52 points, 6.5 each, so the line is 13 wide.
    const float lineX = W - 124.0f * k;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 2; ++col) {
            // The conditional yields a temporary, whose life the const reference extends to the
            // end of the loop body. An even row + col is white, so neighbours alternate.
            const Color& tint = (row + col) % 2 == 0 ? kWhite : Color::hex(0x222222);
            fillShape(c,
                      RoundRect{lineX + square * static_cast<float>(col),
                                top + square * static_cast<float>(row), square, square, 0.0f},
                      tint);
        }
    }
    const Canvas car = paintCar(p.px(80.0f), p.px(36.0f), kPlayer, Facing::Right);
    // The car's left end is 6 points past the line, and its right end 124 - 13 - 6 - 80 = 25
    // points before the picture's edge. 18 is half its height, which centres it on the road.
    c.draw(car, static_cast<int>(lineX + 2.0f * square + 6.0f * k), static_cast<int>(mid - 18.0f * k));
}

AtlasBuilder mainSheet(const SheetPainter& p) {
    const LotGeometry& g = p.geometry();
    AtlasBuilder sheet("main_gameimage");
    sheet.add("main_bg_1.png", backdropWithTrees(p, g.backdropWidth, g.backdropHeight, Color::hex(0x6cb848),
                                                 Color::hex(0x63ae41)));
    // paintLot() takes its canvas size from the geometry, so none is passed here.
    sheet.add("main_bg_2.png", paintLot(g));
    sheet.add("main_bg_3.png", paintTreeRow(p.px(320.0f), p.px(120.0f), 3));

    // Cars fill their cells along the axis and are carAcross wide across it.
    const float a = g.carAcross;
    const float c = g.cell;
    // For a car facing down, the length is the second argument; for one facing right it is the
    // first. Size and Facing must be changed together.
    sheet.add("main_player.png", paintCar(p.px(a), p.px(2.0f * c), kPlayer, Facing::Down));
    sheet.add("main_enemy_1.png", paintCar(p.px(a), p.px(2.0f * c), kEnemy1, Facing::Down));
    sheet.add("main_enemy_2.png", paintCar(p.px(a), p.px(3.0f * c), kEnemy2, Facing::Down));
    sheet.add("main_enemy_3.png", paintCar(p.px(2.0f * c), p.px(a), kEnemy3, Facing::Right));
    sheet.add("main_enemy_4.png", paintCar(p.px(3.0f * c), p.px(a), kEnemy4, Facing::Right));
    // A square of one full cell, unlike the cars, which are carAcross wide.
    sheet.add("main_enemy_5.png", paintBlock(p.px(c)));

    sheet.add("main_circle_frame.png", hudFrame(p, 52.0f));
    sheet.add("main_stage.png", p.caption(40.0f, 11.0f, "STAGE", Color::hex(0xffd34d), kNavy, 0.0f));
    sheet.add("main_move.png", p.caption(40.0f, 11.0f, "MOVES", Color::hex(0xffd34d), kNavy, 0.0f));
    sheet.add("main_btn_hints.png", p.button(57.0f, 52.0f, kOrange, Icon::Bulb, "HINT"));
    sheet.add("main_btn_reset.png", p.button(57.0f, 52.0f, kBlue, Icon::Reset, "RESET"));
    sheet.add("main_btn_pause.png", p.button(57.0f, 52.0f, kGreen, Icon::Pause, "PAUSE"));
    sheet.add("result_clear.png", paintRibbon(p.px(300.0f), p.px(80.0f), kRed, "STAGE CLEAR!", p.fonts()));

    sheet.add("pause_bg.png", pausePanel(p, 280.0f, 300.0f));
    sheet.add("pause_btn_title.png", p.button(124.0f, 42.0f, kBlue, Icon::Grid, "STAGES", false));
    sheet.add("pause_btn_game.png", p.button(124.0f, 42.0f, kGreen, Icon::Play, "RESUME", false));

    sheet.add("hints_fream.png", paintPanel(p.px(280.0f), p.px(200.0f), kCream, kOrange, 16.0f * p.k(),
                                            "HINT", 30.0f * p.k(), p.fonts()));
    sheet.add("hints_text.png", paintTwoLines(p.px(240.0f), p.px(40.0f),
                                              "Watch a short video to see\nthe solution for 5 seconds.",
                                              p.fonts().bold, kNavy));
    sheet.add("hints_btn_1.png", p.button(110.0f, 44.0f, kGreen, Icon::Play, "WATCH", false));
    sheet.add("hints_btn_2.png", p.button(110.0f, 44.0f, kGrey, std::nullopt, "NO"));
    sheet.add("hints_count_frame.png", countFrame(p, 72.0f));
    sheet.add("hints_timeup.png", paintRibbon(p.px(260.0f), p.px(70.0f), kPurple, "TIME UP!", p.fonts()));
    return sheet;
}

AtlasBuilder endingSheet(const SheetPainter& p) {
    const LotGeometry& g = p.geometry();
    AtlasBuilder sheet("ending_gameimage");
    Canvas bg = paintStripedGradient(p.px(g.backdropWidth), p.px(g.backdropHeight), Color::hex(0xffd27a),
                                     Color::hex(0xff8a5b), Color::hex(0xffffff, 0.12f));
    scatterConfetti(bg, 70, 3.5f * p.k(), 5, 0.8f);
    // The backdrop is painted in full before it is added: gradient, then confetti, then the road,
    // which covers the strips that fall on it.
    paintFinishRoad(p, bg);
    sheet.add("ending_bg.png", bg);
    sheet.add("ending_title.png", p.button(140.0f, 44.0f, kBlue, Icon::Grid, "STAGES", false));
    sheet.add("ending_nextstage.png", p.button(140.0f, 44.0f, kGreen, Icon::Play, "NEXT", false));
    sheet.add("ending_frame.png", paintPanel(p.px(200.0f), p.px(200.0f), kCream, kRed, 18.0f * p.k(),
                                             "CLEAR!", 30.0f * p.k(), p.fonts()));
    sheet.add("ending_move.png", p.caption(120.0f, 24.0f, "MOVES", kNavy, kCream, 0.0f));
    return sheet;
}

AtlasBuilder titleSheet(const SheetPainter& p) {
    const LotGeometry& g = p.geometry();
    AtlasBuilder sheet("title_gameimage");
    Canvas bg = paintLawn(p.px(g.backdropWidth), p.px(g.backdropHeight), Color::hex(0x7cc55a),
                          Color::hex(0x72bb51), p.px(24.0f));
    sheet.add("title_bg.png", bg);
    // 317 is the width paintTitleBoard() divides by, so its units equal points here. 65 / 397 puts
    // the aisle 65 points above the bottom, at 332 from the top.
    sheet.add("title_ground_1.png", paintTitleBoard(p.px(317.0f), p.px(397.0f), 65.0f / 397.0f));
    sheet.add("title_ground_2.png", paintCanopy(p.px(320.0f), p.px(200.0f), 26.0f * p.k(), 9));
    sheet.add("title_car_1.png", paintCar(p.px(36.0f), p.px(76.0f), kPlayer, Facing::Down));
    // The intro cars are short enough that the two lowest ones end either side of the start button and
    // the truck ends inside the lot's yellow edge line.
    sheet.add("title_car_2.png", paintCar(p.px(76.0f), p.px(38.0f), kEnemy2, Facing::Right));
    sheet.add("title_car_3.png", paintCar(p.px(60.0f), p.px(38.0f), kEnemy1, Facing::Left));
    sheet.add("title_car_5.png", paintCar(p.px(60.0f), p.px(38.0f), kEnemy3, Facing::Left));
    sheet.add("title_car_6.png",
              paintCar(p.px(60.0f), p.px(38.0f), CarLook{CarKind::Sedan, Color::hex(0x8a4fc8), false},
                       Facing::Right));
    sheet.add("title_car_small.png",
              paintCar(p.px(56.0f), p.px(30.0f), CarLook{CarKind::Sports, Color::hex(0x22a6a0), false},
                       Facing::Left));
    sheet.add("title_car_small_smork.png", puff(p, 28.0f, 22.0f));
    for (int i = 1; i <= 4; ++i) {
        // The loop counter is both the number in the name and the stage, so the four frames run
        // from whole banner to last confetti.
        sheet.add("title_title_back_" + std::to_string(i) + ".png", titleBanner(p, 260.0f, 68.0f, i));
    }
    sheet.add("title_title.png", titleText(p, 240.0f, 56.0f));
    sheet.add("title_btn_start.png", p.button(96.0f, 56.0f, kOrange, std::nullopt, "START", false));
    sheet.add("title_icon_sound.png", p.button(40.0f, 40.0f, kBlue, Icon::Speaker, ""));
    sheet.add("title_icon_ranking.png", p.button(40.0f, 40.0f, kPurple, Icon::Crown, ""));
    sheet.add("title_icon_review.png", p.button(40.0f, 40.0f, kYellow.shaded(0.9f), Icon::Star, ""));
    sheet.add("title_icon_twitter.png", p.button(40.0f, 40.0f, kCyan, Icon::Share, ""));
    return sheet;
}

// Sky above, lawn below: on tall windows the lawn shows under the street, on short ones the street covers it.
Canvas selectBackdrop(const SheetPainter& p, float w, float h) {
    Canvas c = paintStripedGradient(p.px(w), p.px(h), Color::hex(0x8fd3ff), Color::hex(0xd8f1ff),
                                    Color::hex(0xffffff, 0.18f));
    // Still in points, and turned into pixels afterwards. A height of 694 gives 455, leaving 239
    // for the lawn; h must exceed 216 or the lawn would have no height.
    const float lawnTop = h * 0.5f + 108.0f;
    const Canvas lawn =
        paintLawn(p.px(w), p.px(h - lawnTop), Color::hex(0x69b545), Color::hex(0x5aa53b), p.px(12.0f));
    // Drawn over the gradient, which stays visible above lawnTop only.
    c.draw(lawn, 0, p.px(lawnTop));
    return c;
}

AtlasBuilder selectSheet(const SheetPainter& p) {
    const LotGeometry& g = p.geometry();
    AtlasBuilder sheet("select_gameimage");
    sheet.add("select_bg.png", selectBackdrop(p, g.backdropWidth, g.backdropHeight));
    sheet.add("select_stageselect.png",
              paintRibbon(p.px(200.0f), p.px(32.0f), kOrange, "STAGE SELECT", p.fonts()));
    // The last argument picks the branch in stageButton(); 3 gets the lock, being neither 1 nor 2.
    sheet.add("select_stage_btn_1.png", stageButton(p, 52.0f, 1));
    sheet.add("select_stage_btn_2.png", stageButton(p, 52.0f, 2));
    sheet.add("select_stage_btn_lock.png", stageButton(p, 52.0f, 3));
    sheet.add("select_stage_arrow_1.png", p.button(40.0f, 56.0f, kOrange, Icon::ArrowLeft, ""));
    sheet.add("select_stage_arrow_2.png", p.button(40.0f, 56.0f, kOrange, Icon::ArrowRight, ""));
    sheet.add("select_ground.png", paintStreet(p.px(320.0f), p.px(100.0f)));
    sheet.add("select_ground_car_1.png", paintCar(p.px(64.0f), p.px(30.0f), kEnemy1, Facing::Right));
    sheet.add("select_ground_car_2.png", paintCar(p.px(64.0f), p.px(30.0f), kEnemy3, Facing::Left));
    sheet.add("select_icon_home.png", p.button(40.0f, 40.0f, kGreen, Icon::Home, ""));
    return sheet;
}

AtlasBuilder helpSheet(const SheetPainter& p) {
    AtlasBuilder sheet("help_gameimage");
    // Short enough that the caption above it stays under the HUD row on the shortest window.
    sheet.add("help_help.png", helpPicture(p, 280.0f, 220.0f));
    sheet.add("help_taptostart.png", p.caption(200.0f, 28.0f, "TAP TO START", kWhite, kNavy, 2.0f));
    return sheet;
}

}  // namespace

// Returns the sheets in the order main, ending, title, select, help. The painter lives only for
// this call and refers to the caller's fonts and geometry.
std::vector<AtlasBuilder> buildSheets(const ArtFonts& fonts, const LotGeometry& geometry) {
    const SheetPainter painter(fonts, geometry);
    std::vector<AtlasBuilder> sheets;
    sheets.push_back(mainSheet(painter));
    sheets.push_back(endingSheet(painter));
    sheets.push_back(titleSheet(painter));
    sheets.push_back(selectSheet(painter));
    sheets.push_back(helpSheet(painter));
    return sheets;
}

}  // namespace artkit
