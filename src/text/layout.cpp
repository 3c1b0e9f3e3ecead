// MeasureText and LayoutText.
#include "text/layout.h"

#include <algorithm>
#include <new>

namespace kal {

namespace {

// Adds to margins that may already hold the edge size: edge 1 with a north-east shadow at distance
// 2 gives 3 at the top and right, 1 at the left and bottom.
void AddShadowMargins(const TextAttributes& a, TextMeasure* m) {
    const int32_t d = a.shadowDistance;
    switch (a.shadowDirection) {
        case kShadowNorth: m->marginTop += d; break;
        case kShadowNorthEast: m->marginTop += d; m->marginRight += d; break;
        case kShadowEast: m->marginRight += d; break;
        case kShadowSouth: m->marginBottom += d; break;
        case kShadowSouthWest: m->marginLeft += d; m->marginBottom += d; break;
        case kShadowWest: m->marginLeft += d; break;
        case kShadowNorthWest: m->marginLeft += d; m->marginTop += d; break;
        default: m->marginRight += d; m->marginBottom += d; break;  // south-east and unknown directions
    }
}

// Each character's measure in each attribute set, made when first needed.
class MeasureCache {
public:
    // Keeps references to the font and the table and sizes its rows from the table, so the table
    // must not change while a layout runs.
    MeasureCache(const Font& font, const std::vector<TextAttributes>& table)
        : font_(font), table_(table), entries_(table.size()) {}

    const TextMeasure& Get(uint8_t ch, uint32_t attr) {
        std::vector<Entry>& row = entries_[attr];
        // A row gets its 256 entries once and is never resized again, so references returned
        // earlier stay valid.
        if (row.empty()) row.resize(256);
        Entry& e = row[ch];
        if (!e.valid) {
            const char c = static_cast<char>(ch);
            e.m = MeasureText(font_, &c, 1, table_[attr]);
            e.valid = true;
        }
        return e.m;
    }

private:
    struct Entry {
        TextMeasure m;
        bool valid = false;
    };
    const Font& font_;
    const std::vector<TextAttributes>& table_;
    std::vector<std::vector<Entry>> entries_;
};

// Positions beyond this make pictures no memory could hold; a layout that
// reaches them is refused before any coordinate can overflow.
constexpr int32_t kMaxCoordinate = 1 << 28;

class Layouter {
public:
    // The text must already be in out->text. Only the first line begins at startX; NewLine returns
    // to 0.
    Layouter(const LayoutRequest& r, TextLayout* out)
        : r_(r), out_(out), cache_(*r.font, out->text.table), lineHeight_(r.font->height), x_(r.startX) {}

    void Run() {
        const std::vector<uint8_t>& s = out_->text.chars;
        for (size_t i = 0; i < s.size();) {
            const uint8_t c = s[i];
            if (c == '\t' && !r_.tabsAsSpaces) Tab(i++);
            else if (c == '\n') Newline(i++);
            else if (c == ' ' || c == '\t') Space(i++);
            else i = Word(i);
        }
        // y_ is the top of the last line: with line height 16 and y_ 32 there are 3 lines. The max
        // keeps a font of height 0 from dividing by zero.
        out_->lines = y_ / std::max(lineHeight_, 1) + 1;
    }
    bool TooLarge() const { return tooLarge_; }

private:
    bool Wraps() const { return r_.wrapWidth > 0; }
    void NewLine() {
        y_ += lineHeight_;
        x_ = 0;
    }
    LayoutChar Record(uint8_t ch, size_t i, int32_t x) {
        if (x > kMaxCoordinate || x < -kMaxCoordinate || y_ > kMaxCoordinate) {
            // The flag stays set for the rest of the run, and LayoutText turns it into
            // kErrOutOfMemory at the end.
            tooLarge_ = true;
            x = y_ = 0;
        }
        LayoutChar rec;
        rec.ch = ch;
        rec.x = x;
        rec.y = y_;
        rec.attr = out_->text.attr[i];
        rec.m = cache_.Get(ch, rec.attr);
        return rec;
    }

    void Tab(size_t i) {
        const std::vector<int32_t>* tabs = r_.tabs;
        // Tab stops count from before the left margin, while stored positions leave it out. With
        // margin 10, x_ 25 and stops 20 and 40, the search starts at 35, finds 40 and stores x =
        // 30.
        const int32_t from = x_ + r_.leftMargin;
        if (!tabs) {
            NewLine();
            return;
        }
        // The stops must be sorted ascending. A stop equal to the current position is skipped, so
        // a tab always moves forward. When no stop is left, the tab becomes a line change and
        // leaves no record.
        const auto stop = std::upper_bound(tabs->begin(), tabs->end(), from);
        if (stop == tabs->end() || (Wraps() && *stop >= r_.wrapWidth)) {
            NewLine();
            return;
        }
        LayoutChar rec = Record(kLayoutTab, i, *stop - r_.leftMargin);
        rec.m = TextMeasure{};
        x_ = rec.x;
        out_->chars.push_back(rec);
    }

    // The spaces that end the current line.
    void DropTrailingSpaces(bool remove) {
        // Walks back from the end while the records are spaces on the current line. An explicit
        // newline removes them; a wrap only marks them as dropped, so their records remain.
        auto& chars = out_->chars;
        for (size_t k = chars.size(); k-- > 0;) {
            LayoutChar& c = chars[k];
            if (c.y != y_ || (c.ch != kLayoutSpace && c.ch != kLayoutDropped)) break;
            if (remove) chars.pop_back();
            else c.ch = kLayoutDropped;
        }
    }

    void Newline(size_t i) {
        // Must run before NewLine, because it recognises the line's spaces by the current y_. The
        // newline's own record then belongs to the new line, at x 0.
        DropTrailingSpaces(true);
        NewLine();
        LayoutChar rec = Record(kLayoutNewline, i, 0);
        rec.m = TextMeasure{};
        out_->chars.push_back(rec);
    }

    void Space(size_t i) {
        LayoutChar rec = Record(kLayoutSpace, i, x_);
        // A space that does not fit is recorded as dropped and ends the line, so the next word
        // starts at x 0. With wrap width 100, x_ 96, advance 8 and no right extent, 104 is too
        // far.
        if (Wraps() && x_ + rec.m.advance + rec.m.RightExtent() > r_.wrapWidth) {
            rec.ch = kLayoutDropped;
            out_->chars.push_back(rec);
            NewLine();
            return;
        }
        out_->chars.push_back(rec);
        x_ += rec.m.advance;
    }

    // A word runs to the next space, tab or newline; returns its end.
    size_t Word(size_t begin) {
        const std::vector<uint8_t>& s = out_->text.chars;
        size_t end = begin;
        int64_t width = 0;
        while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '\n')
            width += cache_.Get(s[end], out_->text.attr[end]).advance, ++end;
        // Run calls this only at a character that is no space, tab or newline, so the word is not
        // empty and end - 1 is valid. The last character's right extent is added because it
        // reaches past its advance.
        const int64_t reach = width + cache_.Get(s[end - 1], out_->text.attr[end - 1]).RightExtent();
        if (!Wraps() || int64_t{x_} + reach <= r_.wrapWidth) {
            Place(begin, end, false);
            return end;
        }
        DropTrailingSpaces(false);
        // With wrap width 100 and x_ 60, a reach of 50 moves whole to a new line. A reach of 130
        // fits no line, so it also starts on a new line but is broken between characters.
        const bool fitsALine = reach <= r_.wrapWidth;
        if (x_ > 0) NewLine();
        Place(begin, end, !fitsALine);
        return end;
    }

    // Places the characters one after another; broken, a character that
    // would pass the wrap width starts a new line (unless the line is empty).
    void Place(size_t begin, size_t end, bool broken) {
        for (size_t i = begin; i < end; ++i) {
            LayoutChar rec = Record(out_->text.chars[i], i, x_);
            // The x_ > 0 test lets a character wider than the wrap width stand alone on its line;
            // without it, lines would be left empty before it. The record was made for the old
            // line, so its position is rewritten.
            if (broken && x_ > 0 && x_ + rec.m.advance + rec.m.RightExtent() > r_.wrapWidth) {
                NewLine();
                rec.x = 0;
                rec.y = y_;
            }
            out_->chars.push_back(rec);
            x_ += rec.m.advance;
        }
    }

    const LayoutRequest& r_;
    TextLayout* out_;
    MeasureCache cache_;
    int32_t lineHeight_;
    int32_t x_;
    int32_t y_ = 0;
    bool tooLarge_ = false;
};

}  // namespace

TextMeasure MeasureText(const Font& font, const char* s, size_t length, const TextAttributes& a) {
    const FontExtent e = FontTextExtent(font, s, length);
    TextMeasure m;
    m.advance = e.width;
    m.height = e.height;
    m.minX = e.minX;
    m.maxX = e.maxX;
    m.minY = e.minY;
    m.maxY = e.maxY;
    if (a.Has(kStyleBold) && !a.Has(kStyleAntiAlias)) m.maxX += 1;
    if (a.Has(kStyleItalic)) {
        // Slanted glyphs lean right above the baseline and left below it: height 16 with baseline
        // 12 adds 6 columns on the right and 2 on the left.
        m.maxX += font.baseline / 2;
        m.minX -= (font.height - font.baseline) / 2;
    }
    // maxX is inclusive, hence the +1. An advance of 8 with ink up to column 9 gives a full width
    // of 10.
    m.fullWidth = std::max(m.advance, m.maxX + 1);
    // The edge assigns the margins and the shadow adds to them, so the edge has to come first or
    // the shadow's share would be lost.
    if (a.Has(kStyleEdge)) m.marginLeft = m.marginTop = m.marginRight = m.marginBottom = a.edgeSize;
    if (a.Has(kStyleShadow)) AddShadowMargins(a, &m);
    return m;
}

ErrorCode LayoutText(const LayoutRequest& request, TextLayout* layout) {
    try {
        // Only the placed characters are rebuilt; layout->text is input. Each source character
        // makes at most one record, so the reserve covers them all. After an error, chars may hold
        // part of a layout.
        layout->chars.clear();
        layout->chars.reserve(layout->text.chars.size());
        Layouter l(request, layout);
        l.Run();
        if (l.TooLarge()) return kErrOutOfMemory;
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    return kOk;
}

}  // namespace kal
