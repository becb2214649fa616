// Drawing of the field from the sheets: the glowing grid lines, the cells with their
// ring outline, holes, bursts and sliding panels, the rows leaving and entering, the
// cursor and its rotation flash, the results rubble and the title selection bar.
#include "draw/field_draw.h"

#include <iterator>

#include "draw/screens.h"
#include "field/field.h"
#include "game/game_state.h"

namespace {

constexpr int32_t SHEET_CELL = 30;   // pixels: the sheets are laid out in 30 x 30 cells
constexpr int32_t PICTURE = 27;      // panel picture side, pixels
constexpr int32_t PICTURE_AT = 3;    // pixels from a sheet cell's corner to its picture
constexpr int32_t INSET = 2;         // pixels from a cell's corner to its picture's
constexpr int32_t LIFT = 10;         // pixels a panel floats up and left over a marked cell
constexpr int32_t VARIANTS = 3;      // sprite variants, one sheet column each
constexpr int32_t FULL_GLOW = 8000;  // glowLevel at which lines and holes are white

constexpr Colour WIDE_LINE{0, 100, 127};    // 3-pixel grid lines
constexpr Colour NARROW_LINE{0, 196, 255};  // 1-pixel grid lines drawn over them
constexpr Colour TITLE_BAR{160, 176, 181};

// Tile sheet cells (column, row); panel pictures sit 3 pixels into their cell.
constexpr int32_t TILE_PANEL = 0;       // column: solid panel, shade row 0/1
constexpr int32_t TILE_HOLLOW = 1;      // column: the rising row's panel
constexpr int32_t TILE_DIM = 2;         // column: a marked cell's panel
constexpr int32_t TILE_RUBBLE_ROW = 2;  // rubble sits in column 2, rows 2/3
constexpr int32_t CURSOR_Y = 60;        // the cursor block at (0, 60), 60 x 60

// Sprite sheet column groups, three variants each.
constexpr int32_t SPRITE_BURST = 12;  // first burst column

// The painter's own generator for the sprite variants (xorshift32), on its state in the
// core's record, touched by the painter alone. Uniform without rejection: xorshift32
// yields each of 1..2^32-1 once per period, and that count is a multiple of three.
int32_t PickVariant() {
  uint32_t& state = Core.spriteVariants;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<int32_t>(state % static_cast<uint32_t>(VARIANTS));
}

// Sprite row for this frame's glowLevel: brighter, wider strokes as the chain heats up.
int32_t GlowRow(int32_t glow) {
  constexpr int32_t LIMITS[] = {200, 800, 1500, 2500, 3600, 5000, 7000, 9000, 12000};
  constexpr int32_t STEPS = static_cast<int32_t>(std::size(LIMITS));  // rows 0..9
  int32_t row = 0;
  while (row < STEPS && glow >= LIMITS[row]) ++row;
  return row;
}

int32_t Shade(int32_t c, int32_t r) { return (TheField.shadePhase + r + c) & 1; }
int32_t Cell(const int32_t* grid, int32_t c, int32_t r) { return grid[CellIndex(c, r)]; }

// Copies the 27 x 27 picture of tile (column, row) to (x, y); h limits the rows shown.
void CopyTile(Surface& target, int32_t x, int32_t y, int32_t column, int32_t row,
              int32_t h = PICTURE) {
  BitBlt(target, x, y, PICTURE, h, TileSheet, SHEET_CELL * column + PICTURE_AT,
         SHEET_CELL * row + PICTURE_AT);
}

// Blends the 27 x 27 picture of tile (column, row) at (x, y) with constant alpha.
void BlendTile(Surface& target, int32_t x, int32_t y, int32_t column, int32_t row, int32_t alpha) {
  AlphaBlend(target, x, y, PICTURE, PICTURE, TileSheet, SHEET_CELL * column + PICTURE_AT,
             SHEET_CELL * row + PICTURE_AT, alpha);
}

void DrawSprite(Surface& target, int32_t x, int32_t y, int32_t firstColumn, int32_t row) {
  int32_t column = firstColumn + PickVariant();
  TransparentBlt(target, x, y, SHEET_CELL, SHEET_CELL, SpriteSheet, SHEET_CELL * column,
                 SHEET_CELL * row);
}

// k thirtieths of the colour: k is the pixels of a cell the rise has shown or still hides.
Colour ScaleByCell(Colour c, int32_t k) {
  return Colour{c.r * k / CELL_PIXELS, c.g * k / CELL_PIXELS, c.b * k / CELL_PIXELS};
}

// The eight pens of the grid: plain, leaving (top line), entering (bottom line) and
// glowing, each in a wide and a narrow width.
struct GridPens {
  Colour plain;     // most lines
  Colour leaving;   // line 0, fading out as the field rises
  Colour entering;  // line 13, fading in
  Colour glowing;   // a line touching a marked cell
};

GridPens MakePens(Colour base, int32_t o, int32_t t, int32_t h) {
  return GridPens{ShadeColour(base, t), ShadeColour(ScaleByCell(base, CELL_PIXELS - o), t),
                  ShadeColour(ScaleByCell(base, o), t), ShadeColour(base, h)};
}

bool RowLineGlows(int32_t k) {
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    if (k < FIELD_ROWS && Cell(TheField.marks, c, k) != 0) return true;
    if (k >= 1 && Cell(TheField.marks, c, k - 1) != 0) return true;
  }
  return false;
}

bool ColumnLineGlows(int32_t k) {
  for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
    if (k < FIELD_COLUMNS && Cell(TheField.marks, k, r) != 0) return true;
    if (k >= 1 && Cell(TheField.marks, k - 1, r) != 0) return true;
  }
  return false;
}

// With glow false no line tells where marked cells lie.
void DrawRowLines(Surface& target, int32_t o, const GridPens& pens, int32_t width, bool glow) {
  for (int32_t k = 0; k <= FIELD_ROWS; ++k) {
    Colour pen = k == 0 ? pens.leaving : (k == FIELD_ROWS ? pens.entering : pens.plain);
    if (glow && RowLineGlows(k)) pen = pens.glowing;
    int32_t y = FIELD_TOP_Y + CELL_PIXELS * k - o;
    DrawLine(target, 0, y, SCREEN_WIDTH, y, width, pen);
  }
}

void DrawColumnLines(Surface& target, const GridPens& pens, int32_t width, bool glow) {
  for (int32_t k = 0; k <= FIELD_COLUMNS; ++k) {
    Colour pen = glow && ColumnLineGlows(k) ? pens.glowing : pens.plain;
    int32_t x = FIELD_LEFT_X + CELL_PIXELS * k;
    DrawLine(target, x, 0, x, SCREEN_HEIGHT, width, pen);
  }
}

// Where the panel of cell (c, r) is drawn: its place, moved back towards the diagonally
// opposite cell while the half turn plays, and lifted over a marked cell.
void PanelPlace(int32_t c, int32_t r, int32_t& px, int32_t& py) {
  const Field& f = TheField;
  if (f.rotFrames < f.rotLength && f.rotLength > 0 && (c == f.rotX || c == f.rotX + 1) &&
      (r == f.rotY || r == f.rotY + 1)) {
    int32_t left = f.rotLength - f.rotFrames;
    int32_t gone = CELL_PIXELS - (CELL_PIXELS * left * left) / (f.rotLength * f.rotLength);
    int32_t d = CELL_PIXELS - gone;  // pixels still to go, 30..0
    px += c == f.rotX ? d : -d;
    py += r == f.rotY ? d : -d;
  }
  if (Cell(f.marks, c, r) != 0) {
    px -= LIFT;  // floats above the dim ring panel
    py -= LIFT;
  }
}

void DrawCell(Surface& target, int32_t c, int32_t r, int32_t o, int32_t glowRow) {
  const Field& f = TheField;
  int32_t x = FIELD_LEFT_X + CELL_PIXELS * c, y = FIELD_TOP_Y + CELL_PIXELS * r - o;
  int32_t p = Shade(c, r);
  if (Cell(f.marks, c, r) != 0) CopyTile(target, x + INSET, y + INSET, TILE_DIM, p);
  if (Cell(f.holes, c, r) == HOLE) {
    int32_t v = (Game.glowLevel * 255) / FULL_GLOW;
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    Rectangle(target, x + INSET, y + INSET, x + INSET + PICTURE + 1, y + INSET + PICTURE + 1,
              Colour{v, v, v});
  }
  int32_t links = Cell(f.links, c, r);
  constexpr int32_t LINK_BITS[4] = {LINK_W, LINK_N, LINK_E, LINK_S};
  for (int32_t i = 0; i < 4; ++i)
    if (links & LINK_BITS[i]) DrawSprite(target, x, y, VARIANTS * i, glowRow);
  if (Cell(f.marks, c, r) == MARK_ENCLOSED) DrawSprite(target, x, y, SPRITE_BURST, glowRow);
  if (Cell(f.panels, c, r) == 1) {
    int32_t px = x + INSET, py = y + INSET;
    PanelPlace(c, r, px, py);
    CopyTile(target, px, py, r == FIELD_ROWS - 1 ? TILE_HOLLOW : TILE_PANEL, p);
  }
}

int32_t CursorTop(int32_t o) {
  int32_t down = CELL_PIXELS * TheField.cursorY - o;  // held at the top while row 0 glides up
  return FIELD_TOP_Y + (down > 0 ? down : 0);
}

}  // namespace

uint32_t SpriteVariantState() { return Core.spriteVariants; }
// xorshift32 stays at 0 once there, so 0 never becomes the state.
void SetSpriteVariantState(uint32_t state) {
  Core.spriteVariants = state != 0 ? state : VARIANT_SEED;
  Core.spriteFrame = SpriteFrame{};
}

bool BeginSpriteFrame(uint32_t frame) {
  SpriteFrame& last = Core.spriteFrame;
  if (last.known != 0 && last.frame == frame) {
    Core.spriteVariants = last.start;  // the same variants, and the same state after them
    return false;
  }
  last = SpriteFrame{1, frame, Core.spriteVariants};
  return true;
}

void DrawGridLines(Surface& target, int32_t riseOffset, int32_t brightness) {
  int32_t o = riseOffset, t = brightness;
  int32_t h = t;
  if (t == 0) {
    h = (Game.glowLevel * 256) / FULL_GLOW;
    if (h > 256) h = 256;
  }
  GridPens wide = MakePens(WIDE_LINE, o, t, h);
  GridPens narrow = MakePens(NARROW_LINE, o, t, h);
  DrawRowLines(target, o, wide, 3, true);
  DrawRowLines(target, o, narrow, 1, true);
  DrawColumnLines(target, wide, 3, true);
  DrawColumnLines(target, narrow, 1, true);
}

void DrawBareGridLines(Surface& target) {
  GridPens wide = MakePens(WIDE_LINE, 0, 0, 0);
  GridPens narrow = MakePens(NARROW_LINE, 0, 0, 0);
  DrawRowLines(target, 0, wide, 3, false);
  DrawRowLines(target, 0, narrow, 1, false);
  DrawColumnLines(target, wide, 3, false);
  DrawColumnLines(target, narrow, 1, false);
}

void DrawField(Surface& target, int32_t riseOffset) {
  const Field& f = TheField;
  int32_t o = riseOffset;
  int32_t glowRow = GlowRow(Game.glowLevel);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < FIELD_ROWS; ++r) DrawCell(target, c, r, o, glowRow);
    int32_t x = FIELD_LEFT_X + CELL_PIXELS * c;
    if (f.overflow[c] == 1)
      CopyTile(target, x + INSET, FIELD_TOP_Y - CELL_PIXELS + INSET - o, TILE_PANEL,
               (f.shadePhase + c + 1) & 1);
    if (f.incoming[c] == 1 && o > 3) {
      // Revealed from its top; the strip always ends at y = 448.
      int32_t rows = o - 3 < PICTURE ? o - 3 : PICTURE;
      CopyTile(target, x + INSET, FIELD_TOP_Y + CELL_PIXELS * FIELD_ROWS + INSET - o, TILE_HOLLOW,
               (f.shadePhase + c + FIELD_ROWS) & 1, rows);
    }
  }
  TransparentBlt(target, FIELD_LEFT_X + CELL_PIXELS * f.cursorX, CursorTop(o), 2 * CELL_PIXELS,
                 2 * CELL_PIXELS, TileSheet, 0, CURSOR_Y);
}

void DrawRotationFlash(Surface& target, int32_t riseOffset) {
  const Field& f = TheField;
  if (f.rotFrames >= f.rotLength || f.rotLength <= 0) return;
  int32_t d = (f.rotFrames * CELL_PIXELS) / f.rotLength;
  Colour colour{0, (f.rotFrames * 200) / f.rotLength, (f.rotFrames * 100) / f.rotLength};
  int32_t left = FIELD_LEFT_X + CELL_PIXELS * f.cursorX + d;
  int32_t top = CursorTop(riseOffset) + d;
  int32_t side = 2 * (CELL_PIXELS - d);
  Rectangle(target, left, top, left + side, top + side, colour);
}

void DrawResultsField(Surface& target, int32_t greyRows, int32_t brightness) {
  const Field& f = TheField;
  int32_t n = greyRows;
  int32_t alpha = ((brightness & 0xFF) * 255) / 256;  // the brightness as a byte: 254..127
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    int32_t x = FIELD_LEFT_X + CELL_PIXELS * c + INSET;
    for (int32_t r = 0; r < FIELD_ROWS; ++r) {
      if (Cell(f.panels, c, r) != 1) continue;
      int32_t p = Shade(c, r);
      int32_t column = TILE_PANEL, row = p;
      if (r > FIELD_ROWS - 1 - n) {  // the bottom n rows are rubble
        column = TILE_DIM;
        row = TILE_RUBBLE_ROW + p;
      } else if (r == FIELD_ROWS - 1) {
        column = TILE_HOLLOW;
      }
      BlendTile(target, x, FIELD_TOP_Y + CELL_PIXELS * r + INSET, column, row, alpha);
    }
    if (f.overflow[c] == 1) {
      int32_t p = (f.shadePhase + c + 1) & 1;
      bool rubble = n > FIELD_ROWS;  // the row above the field greys last
      BlendTile(target, x, FIELD_TOP_Y - CELL_PIXELS + INSET, rubble ? TILE_DIM : TILE_PANEL,
                rubble ? TILE_RUBBLE_ROW + p : p, alpha);
    }
  }
}

void DrawTitleHighlight(Surface& target) {
  int32_t y = TITLE_LIST_TOP + TITLE_ROW_PIXELS * Game.titleSelection;
  if (Game.titleSinceChange <= TITLE_EASE_FRAMES) {
    int32_t left = Game.titleSinceChange - TITLE_EASE_FRAMES;
    // Glides in from the old row, fast first.
    y -= (left * left * Game.titleScroll) / (TITLE_EASE_FRAMES * TITLE_EASE_FRAMES);
  }
  Rectangle(target, 0, y - 3, SCREEN_WIDTH, y + 27, TITLE_BAR);
}
