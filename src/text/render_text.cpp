// RenderText: the picture's box, alignment, the runs and the cells.
#include "text/render_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "text/render_run.h"

namespace kal {

namespace {

// Cells are small: their hidden pixels are made black.
void ClearBitmap(Bitmap* b) {
    // Uses the row stride, so padding bytes are cleared too, and multiplies as size_t so that a
    // large picture cannot overflow int.
    std::memset(b->pixels, 0, static_cast<size_t>(b->bytesPerRow) * static_cast<size_t>(b->height));
}

// A record's extent, with shadow and edge, relative to its pen position.
int32_t CharLeft(const TextMeasure& m) { return std::min(m.minX, 0) - m.marginLeft; }
// Inclusive, hence the - 1: advance 8 and maxX 9 give fullWidth 10 and a right edge of 9 without
// margins.
int32_t CharRight(const TextMeasure& m) { return m.fullWidth - 1 + m.marginRight; }

// Paint's steps depend on each other: Positions counts the lines that Align needs, Align settles
// x_, Box derives the picture's size from it, and only then can pictures be allocated and filled.
// The layout is never changed; shifted positions are kept in x_.
class TextPainter {
public:
    TextPainter(const RenderRequest& r, RenderedText* out) : r_(r), out_(out), chars_(r.layout->chars) {}

    ErrorCode Paint() {
        Positions();
        Align();
        Box();
        // Checked before allocating, so an oversized text is reported as out of memory without
        // trying.
        if (!FitsPictureLimit(out_->width, out_->height)) return kErrOutOfMemory;
        out_->bitmap.reset(AllocBitmap(out_->width, out_->height));
        out_->mask.reset(AllocMask(out_->width, out_->height, true));
        if (!out_->bitmap || !out_->mask) return kErrOutOfMemory;
        // The picture's pixels outside the mask stay as the allocation left
        // them, as every picture's do; only the mask says what is drawn.
        RunTarget target{out_->bitmap.get(), out_->mask.get(), -out_->minX, -out_->minY};
        if (!Runs(target)) return kErrOutOfMemory;
        return r_.withCells ? Cells() : kOk;
    }

private:
    // x of every record in the picture's frame: single lines relative to
    // the start x, several lines from the left margin.
    void Positions() {
        int32_t lastLine = 0;
        for (const LayoutChar& c : chars_)
            if (c.Drawn()) lastLine = std::max(lastLine, c.y);
        // Keeps a font of height 0 from dividing by zero. Only drawn records count, so a trailing
        // newline adds no line; height 16 and a last y of 32 give three lines.
        const int32_t h = std::max(r_.font->height, 1);
        lines_ = lastLine / h + 1;
        out_->startX = lines_ > 1 ? 0 : r_.startX;
        x_.resize(chars_.size());
        for (size_t i = 0; i < chars_.size(); ++i) x_[i] = chars_[i].x - out_->startX;
    }

    int32_t LineOf(const LayoutChar& c) const { return c.y / std::max(r_.font->height, 1); }

    // CENTER and RIGHT move each line against the widest one.
    void Align() {
        if (r_.alignment == TextAlign::Left) return;
        // Holds one past the right edge of each line. A line without drawn records keeps INT_MIN,
        // which cannot win against widest and is never used for a gap. Undrawn records must be
        // skipped, as one may lie below the last counted line.
        std::vector<int32_t> right(static_cast<size_t>(lines_), INT_MIN);
        for (size_t i = 0; i < chars_.size(); ++i)
            if (chars_[i].Drawn()) {
                int32_t& r = right[static_cast<size_t>(LineOf(chars_[i]))];
                r = std::max(r, x_[i] + CharRight(chars_[i].m) + 1);
            }
        int32_t widest = 0;
        for (int32_t r : right) widest = std::max(widest, r);
        for (size_t i = 0; i < chars_.size(); ++i) {
            if (!chars_[i].Drawn()) continue;
            // The gap is the same for all records of a line, so their spacing is kept. With widest
            // 100 and a line of 60, CENTER moves by 20 and RIGHT by 40.
            const int32_t gap = widest - right[static_cast<size_t>(LineOf(chars_[i]))];
            x_[i] += r_.alignment == TextAlign::Center ? gap / 2 : gap;
        }
    }

    void Box() {
        int32_t left = INT_MAX, right = INT_MIN, top = 0, bottom = 0;
        for (size_t i = 0; i < chars_.size(); ++i) {
            const LayoutChar& c = chars_[i];
            if (!c.Drawn()) continue;
            left = std::min(left, x_[i] + CharLeft(c.m));
            right = std::max(right, x_[i] + CharRight(c.m));
            top = std::max(top, c.m.marginTop);
            bottom = std::max(bottom, c.m.marginBottom);
        }
        // Without a drawn record the starting values are still crossed; this makes the box one
        // column wide.
        if (left > right) left = right = 0;
        out_->minX = left;
        out_->minY = -top;
        out_->fullWidth = right - left + 1;
        // Only width is cut; fullWidth keeps the extent before the cut.
        out_->width = r_.wrapWidth > 0 ? std::min(out_->fullWidth, r_.wrapWidth) : out_->fullWidth;
        // The largest top and bottom margins are added once for the whole picture, not per line.
        out_->height = lines_ * r_.font->height + top + bottom;
    }

    // Compares the attributes themselves, not their indices, so equal table entries share a run. A
    // tab, newline or dropped space is not drawn and ends the run.
    bool SameRun(size_t a, size_t b) const {
        const LayoutChar &p = chars_[a], &q = chars_[b];
        return q.Drawn() && q.y == p.y && r_.layout->text.table[q.attr] == r_.layout->text.table[p.attr];
    }

    // Only the first pen comes from x_; RenderRun spaces the rest by the layout's own x. That
    // agrees because Positions and Align move all drawn records of a line by the same amount.
    bool Runs(const RunTarget& target) {
        for (size_t i = 0; i < chars_.size();) {
            if (!chars_[i].Drawn()) {
                ++i;
                continue;
            }
            size_t end = i + 1;
            while (end < chars_.size() && SameRun(i, end)) ++end;
            if (!RenderRun(*r_.font, *r_.layout, i, end, x_[i], chars_[i].y, target, scratch_)) return false;
            i = end;
        }
        return true;
    }

    // Renders each drawn record again as a run of one, so its shadow and edge are complete and not
    // mixed with its neighbours'.
    ErrorCode Cells() {
        for (size_t i = 0; i < chars_.size(); ++i) {
            const LayoutChar& c = chars_[i];
            if (!c.Drawn()) continue;
            CharacterCell cell;
            const int32_t left = CharLeft(c.m);
            cell.width = CharRight(c.m) - left + 1;
            cell.height = r_.font->height + c.m.marginTop + c.m.marginBottom;
            // Subtracting minX turns a position relative to the text origin into a picture column:
            // x 10, left -2 and minX -3 give 11.
            cell.x = x_[i] + left - out_->minX;
            cell.y = c.y + c.m.marginTop * 0 - c.m.marginTop - out_->minY;
            cell.bitmap.reset(AllocBitmap(cell.width, cell.height));
            cell.mask.reset(AllocMask(cell.width, cell.height, true));
            if (!cell.bitmap || !cell.mask) return kErrOutOfMemory;
            ClearBitmap(cell.bitmap.get());
            // The cell's own frame: the pen at (-left, marginTop) on line 0.
            RunTarget t{cell.bitmap.get(), cell.mask.get(), -left - c.x, c.m.marginTop - c.y};
            // Passes the layout's x and y, not the aligned x_, because the target's origin
            // subtracts the same values.
            if (!RenderRun(*r_.font, *r_.layout, i, i + 1, c.x, c.y, t, scratch_)) return kErrOutOfMemory;
            out_->cells.push_back(std::move(cell));
        }
        return kOk;
    }

    // The request and its layout are only referred to, so both must outlive the painter.
    const RenderRequest& r_;
    RenderedText* out_;
    const std::vector<LayoutChar>& chars_;
    std::vector<int32_t> x_;
    int32_t lines_ = 1;
    RunScratch scratch_;
};

}  // namespace

// Vectors and planes may throw while growing, so bad_alloc is turned into the same error as a
// failed picture allocation. Assigning an empty result frees whatever pictures and cells were
// already made.
ErrorCode RenderText(const RenderRequest& request, RenderedText* out) {
    ErrorCode e = kOk;
    try {
        e = TextPainter(request, out).Paint();
    } catch (const std::bad_alloc&) {
        e = kErrOutOfMemory;
    }
    if (e) *out = RenderedText{};
    return e;
}

}  // namespace kal
