#include "OrviCore/Fill/FloodFill.h"
#include "OrviCore/Fill/PixelGrid.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace orvi::FloodFill {
namespace {

constexpr int32_t inkLabel = -1;
constexpr int32_t unlabelled = -2;

// While a search runs, a pixel it has reached but not settled holds its label L as −3 − L; the
// same step turns it back.
constexpr int32_t marked(int32_t value) {
    return -3 - value;
}
constexpr bool isMarked(int32_t value) {
    return value <= -3;
}

// The pixel indices [begin, end) of a stretch of one row.
struct RowStretch {
    int32_t begin;
    int32_t end;
};

// The first set byte of `row` from `x` on, or `width`; eight at a time, as paper rows are long.
int32_t nextSet(const uint8_t* row, int32_t x, int32_t width) {
    static_assert(std::endian::native == std::endian::little);
    for (; x + 8 <= width; x += 8) {
        uint64_t word;
        std::memcpy(&word, row + x, 8);
        if (word != 0) {
            return x + std::countr_zero(word) / 8;
        }
    }
    while (x < width && row[x] == 0) {
        ++x;
    }
    return x;
}

// The first clear byte of `row` from `x` on, or `width`; eight at a time, as closed ink is wide.
int32_t nextClear(const uint8_t* row, int32_t x, int32_t width) {
    constexpr uint64_t ones = 0x0101010101010101;
    for (; x + 8 <= width; x += 8) {
        uint64_t word;
        std::memcpy(&word, row + x, 8);
        // The lowest byte this flags is the first zero byte: borrows only run upwards.
        if (const uint64_t zeros = (word - ones) & ~word & (ones << 7)) {
            return x + std::countr_zero(zeros) / 8;
        }
    }
    while (x < width && row[x] != 0) {
        ++x;
    }
    return x;
}

// The stretches of each row where a mask is clear, in index order.
struct RowRuns {
    std::vector<RowStretch> runs;
    std::vector<size_t> rowStart; // row y's runs are [rowStart[y], rowStart[y + 1])
};

// False when cancelled.
bool clearRuns(const uint8_t* mask, const Grid& grid, RowRuns& out, CancelPoll& poll) {
    out.runs.clear();
    out.rowStart.assign(1, 0);
    for (int32_t y = 0; y < grid.height; ++y) {
        if (poll.steps(static_cast<uint32_t>(grid.width))) {
            return false;
        }
        const int32_t offset = y * grid.width;
        const uint8_t* row = mask + offset;
        for (int32_t x = nextClear(row, 0, grid.width); x < grid.width;) {
            const int32_t end = nextSet(row, x, grid.width);
            out.runs.push_back({offset + x, offset + end});
            x = nextClear(row, end, grid.width);
        }
        out.rowStart.push_back(out.runs.size());
    }
    return true;
}

// The 4-connected components of a mask's clear pixels: its runs with a label each.
struct Components : RowRuns {
    std::vector<int32_t> label;
    int32_t count = 0;
};

// Each run joins the runs of the row above it overlaps through a union-find whose root is always
// the set's first run, so numbering the roots in order numbers the components by their first
// pixel, as a search from each unlabelled pixel in index order would.
void number(Components& out, const Grid& grid) {
    const std::vector<RowStretch>& runs = out.runs;
    // Parents until the runs are labelled; a parent is always an earlier run.
    std::vector<int32_t>& parent = out.label;
    parent.resize(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        parent[r] = static_cast<int32_t>(r);
    }
    const auto root = [&](int32_t r) {
        while (parent[r] != r) {
            parent[r] = parent[parent[r]];
            r = parent[r];
        }
        return r;
    };
    const int32_t w = grid.width;
    for (int32_t y = 1; y < grid.height; ++y) {
        const auto first = static_cast<int32_t>(out.rowStart[y]);
        const auto last = static_cast<int32_t>(out.rowStart[y + 1]);
        for (auto a = static_cast<int32_t>(out.rowStart[y - 1]), b = first; a < first && b < last;) {
            const RowStretch up = runs[a];
            const RowStretch here = runs[b];
            if (up.begin + w < here.end && here.begin < up.end + w) {
                const int32_t ra = root(a);
                const int32_t rb = root(b);
                parent[std::max(ra, rb)] = std::min(ra, rb);
            }
            if (up.end + w < here.end) {
                ++a;
            } else {
                ++b;
            }
        }
    }
    // An earlier run's entry already holds its label when a later run reads it.
    for (size_t r = 0; r < runs.size(); ++r) {
        out.label[r] = parent[r] == static_cast<int32_t>(r) ? out.count++ : out.label[parent[r]];
    }
}

// False when cancelled.
bool components(const uint8_t* mask, const Grid& grid, Components& out, CancelPoll& poll) {
    if (!clearRuns(mask, grid, out, poll)) {
        return false;
    }
    number(out, grid);
    return true;
}

// The widest gap one closing step handles: distances up to it plus one fit a byte.
constexpr int64_t widestStep = 253;

// Sets in `to` every pixel within `gap` steps through side neighbours of a set pixel of a mask
// whose clear runs are `clear`, as growing by one pixel `gap` times would, in three passes whatever
// the gap: each row's distance to its own set pixels comes from its clear runs, then a sweep down
// and one up take the nearest row. Distances stop at `gap + 1`. False when cancelled.
bool closeStep(const RowRuns& clear, uint8_t* to, const Grid& grid, uint8_t gap, CancelPoll& poll) {
    const auto w = static_cast<size_t>(grid.width);
    const auto far = static_cast<uint8_t>(gap + 1);
    for (int32_t y = 0; y < grid.height; ++y) {
        if (poll.steps(static_cast<uint32_t>(w))) {
            return false;
        }
        uint8_t* row = to + y * w;
        std::fill(row, row + w, 0);
        for (size_t r = clear.rowStart[y]; r < clear.rowStart[y + 1]; ++r) {
            const RowStretch run = clear.runs[r];
            const int32_t begin = run.begin - y * grid.width;
            const int32_t end = run.end - y * grid.width;
            const int32_t ramp = std::min<int32_t>(gap, end - begin);
            std::fill(row + begin, row + end, far);
            for (int32_t k = 0; begin > 0 && k < ramp; ++k) {
                row[begin + k] = static_cast<uint8_t>(k + 1);
            }
            for (int32_t k = 0; end < grid.width && k < ramp; ++k) {
                row[end - 1 - k] = std::min(row[end - 1 - k], static_cast<uint8_t>(k + 1));
            }
        }
    }
    const auto nearer = [w](uint8_t* row, const uint8_t* next) {
        for (size_t x = 0; x < w; ++x) {
            row[x] = std::min(row[x], static_cast<uint8_t>(next[x] + 1));
        }
    };
    const auto threshold = [w, gap](uint8_t* row) {
        for (size_t x = 0; x < w; ++x) {
            row[x] = row[x] <= gap;
        }
    };
    for (int32_t y = 1; y < grid.height; ++y) {
        if (poll.steps(static_cast<uint32_t>(w))) {
            return false;
        }
        nearer(to + y * w, to + (y - 1) * w);
    }
    for (int32_t y = grid.height - 1; y >= 0; --y) {
        if (poll.steps(static_cast<uint32_t>(w))) {
            return false;
        }
        if (y + 1 < grid.height) {
            nearer(to + y * w, to + (y + 1) * w);
            threshold(to + (y + 1) * w);
        }
        if (y == 0) {
            threshold(to);
        }
    }
    return true;
}

// The ink, whose clear runs are `paper`, grown by `gap` pixels through the four side neighbours;
// growing by a, then by b, is growing by a + b, and no gap beyond the raster's own extent grows it
// further.
std::optional<Mask> closed(const RowRuns& paper, const Grid& grid, int64_t gap, CancelPoll& poll) {
    Mask wall(static_cast<size_t>(grid.count));
    const RowRuns* clear = &paper;
    RowRuns wallRuns;
    for (int64_t left = std::min<int64_t>(gap, int64_t{grid.width} + grid.height - 1); left > 0;) {
        const int64_t step = std::min(left, widestStep);
        if (!closeStep(*clear, wall.data(), grid, static_cast<uint8_t>(step), poll)) {
            return std::nullopt;
        }
        left -= step;
        if (left > 0 && !clearRuns(wall.data(), grid, wallRuns, poll)) {
            return std::nullopt;
        }
        clear = &wallRuns;
    }
    return wall;
}

// The size of each room and its first pixel in index order, as pixels join it.
struct RoomTally {
    std::vector<int64_t> size;
    std::vector<int32_t> first;

    explicit RoomTally(int32_t rooms)
        : size(static_cast<size_t>(rooms), 0),
          first(static_cast<size_t>(rooms), std::numeric_limits<int32_t>::max()) {}
    void add(int32_t room, RowStretch run) {
        size[room] += run.end - run.begin;
        first[room] = std::min(first[room], run.begin);
    }
};

// Growing back spreads the labels into the unlabelled paper layer by layer: a pixel takes the
// smallest label among its neighbours one layer nearer to a room. That makes the result
// independent of the order within a layer, so the work can start from the unlabelled pixels
// rather than from every labelled one.

// Settles the pixels a search marked and counts them into their rooms.
void settle(Labels& labels, std::span<const int32_t> layer, RoomTally& tally) {
    for (const int32_t i : layer) {
        labels[i] = marked(labels[i]);
        tally.add(labels[i], {i, i + 1});
    }
}

// Grows the labels on from the settled pixels of `layer`, breadth first; the layer being built
// is marked. False when cancelled.
bool spread(const Grid& grid, Labels& labels, std::vector<int32_t> layer, RoomTally& tally,
            CancelPoll& poll) {
    std::vector<int32_t> next;
    while (!layer.empty()) {
        next.clear();
        for (const int32_t i : layer) {
            if (poll.step()) {
                return false;
            }
            const int32_t label = labels[i];
            grid.forNeighbours(i, [&](int32_t n) {
                const int32_t value = labels[n];
                if (value == unlabelled) {
                    labels[n] = marked(label);
                    next.push_back(n);
                } else if (isMarked(value) && label < marked(value)) {
                    labels[n] = marked(label);
                }
            });
        }
        settle(labels, next, tally);
        layer.swap(next);
    }
    return true;
}

// Grows the labels into the scattered unlabelled pixels `pending`. False when cancelled.
bool growBack(const Grid& grid, Labels& labels, const std::vector<int32_t>& pending, RoomTally& tally,
              CancelPoll& poll) {
    std::vector<int32_t> layer;
    for (const int32_t i : pending) {
        if (poll.step()) {
            return false;
        }
        int32_t nearest = std::numeric_limits<int32_t>::max();
        grid.forNeighbours(i, [&](int32_t n) {
            if (labels[n] >= 0) {
                nearest = std::min(nearest, labels[n]);
            }
        });
        if (nearest != std::numeric_limits<int32_t>::max()) {
            labels[i] = marked(nearest);
            layer.push_back(i);
        }
    }
    settle(labels, layer, tally);
    return spread(grid, labels, std::move(layer), tally, poll);
}

// Grows the labels into the unlabelled pixels of the rows as they are written, the first
// `layers` layers right behind the writing while the rows are in cache. A layer of a row needs
// only the layer before settled on the row and its two neighbours, and it must not see its own
// layer; so each layer runs two rows behind the one before, and a row's new labels stay marked
// until the row below has had the same layer. Each row keeps its waiting pixels in three parts:
// settled, marked, still unlabelled.
class RowGrowth {
  public:
    RowGrowth(const Grid& grid, Labels& labels, RoomTally& tally, int32_t layers)
        : grid_(grid), labels_(labels), tally_(tally), layers_(layers) {}

    // Records an unlabelled pixel of the row being written.
    void wait(int32_t i) { pixels_.push_back(i); }
    // After each row is written: the layers of the rows it lets go. False when cancelled.
    bool rowWritten(int32_t y, CancelPoll& poll) {
        rowStart_.push_back(pixels_.size());
        markedFrom_.push_back(rowStart_[y]);
        unlabelledFrom_.push_back(rowStart_[y]);
        if (y + 1 < grid_.height) {
            return y < 1 || step(y - 1, poll);
        }
        for (int32_t s = std::max(0, y - 1); s <= y + 1 + 2 * (layers_ - 1); ++s) {
            if (!step(s, poll)) {
                return false;
            }
        }
        return true;
    }
    // The pixels of the last layer, from which a search goes on.
    std::vector<int32_t>& outermost() { return outermost_; }

  private:
    bool step(int32_t s, CancelPoll& poll) {
        for (int32_t layer = 1; layer <= layers_; ++layer) {
            const int32_t y = s - 2 * (layer - 1);
            if (y >= 0 && y < grid_.height && !take(y, poll)) {
                return false;
            }
            if (y >= 1 && y <= grid_.height) {
                settle(y - 1, layer == layers_);
            }
        }
        return true;
    }
    // Marks the unlabelled pixels of row `y` beside a settled label with the smallest such label.
    bool take(int32_t y, CancelPoll& poll) {
        const int32_t w = grid_.width;
        const int32_t rowBegin = y * w;
        size_t taken = unlabelledFrom_[y];
        if (poll.steps(static_cast<uint32_t>(rowStart_[y + 1] - taken))) {
            return false;
        }
        for (size_t p = taken; p < rowStart_[y + 1]; ++p) {
            const int32_t i = pixels_[p];
            int32_t nearest = std::numeric_limits<int32_t>::max();
            const auto consider = [&](int32_t n) {
                const int32_t label = labels_[n];
                nearest = std::min(nearest, label >= 0 ? label : std::numeric_limits<int32_t>::max());
            };
            if (i > rowBegin) {
                consider(i - 1);
            }
            if (i + 1 < rowBegin + w) {
                consider(i + 1);
            }
            if (y > 0) {
                consider(i - w);
            }
            if (y + 1 < grid_.height) {
                consider(i + w);
            }
            if (nearest != std::numeric_limits<int32_t>::max()) {
                labels_[i] = marked(nearest);
                std::swap(pixels_[p], pixels_[taken++]);
            }
        }
        unlabelledFrom_[y] = taken;
        return true;
    }
    void settle(int32_t y, bool last) {
        const std::span<const int32_t> layer(pixels_.data() + markedFrom_[y],
                                             unlabelledFrom_[y] - markedFrom_[y]);
        FloodFill::settle(labels_, layer, tally_);
        if (last) {
            outermost_.insert(outermost_.end(), layer.begin(), layer.end());
        }
        markedFrom_[y] = unlabelledFrom_[y];
    }

    const Grid& grid_;
    Labels& labels_;
    RoomTally& tally_;
    int32_t layers_;
    std::vector<int32_t> pixels_;
    std::vector<size_t> rowStart_{0};
    std::vector<size_t> markedFrom_;
    std::vector<size_t> unlabelledFrom_;
    std::vector<int32_t> outermost_;
};

enum class Stretch { ink, room, waiting };

// Walks the raster in index order as stretches of ink, of a room's run (a core, or a paper
// component without one: `fineRoom` ≥ 0) or of paper waiting for the nearest core, calling
// `rowDone(y)` after each row. False when that is.
template <class Visit, class RowDone>
bool walk(const Grid& grid, const Components& fine, const Components& cores,
          const std::vector<int32_t>& fineRoom, Visit&& visit, RowDone&& rowDone) {
    size_t c = 0;
    for (int32_t y = 0; y < grid.height; ++y) {
        int32_t inkFrom = y * grid.width;
        for (size_t f = fine.rowStart[y]; f < fine.rowStart[y + 1]; ++f) {
            const RowStretch run = fine.runs[f];
            visit(Stretch::ink, RowStretch{inkFrom, run.begin}, inkLabel);
            inkFrom = run.end;
            if (const int32_t room = fineRoom[fine.label[f]]; room >= 0) {
                visit(Stretch::room, run, room);
                continue;
            }
            int32_t from = run.begin;
            for (; c < cores.runs.size() && cores.runs[c].begin < run.end; ++c) {
                visit(Stretch::waiting, RowStretch{from, cores.runs[c].begin}, unlabelled);
                visit(Stretch::room, cores.runs[c], cores.label[c]);
                from = cores.runs[c].end;
            }
            visit(Stretch::waiting, RowStretch{from, run.end}, unlabelled);
        }
        visit(Stretch::ink, RowStretch{inkFrom, (y + 1) * grid.width}, inkLabel);
        if (!rowDone(y)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Labels> rooms(std::span<const uint8_t> ink, int64_t width, int64_t height,
                            int64_t gapTolerancePx, const Cancelled& cancelled) {
    const auto count = pixelCount(width, height);
    if (!count || *count > std::numeric_limits<int32_t>::max() ||
        static_cast<int64_t>(ink.size()) != *count) {
        return std::nullopt;
    }
    const Grid grid{static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(*count)};
    const int64_t gap = std::max<int64_t>(0, gapTolerancePx);
    CancelPoll poll(cancelled);

    // The paper's components, and the cores: the components of what the closed ink leaves, each
    // inside one paper component. Without a gap they are the same.
    Components fine;
    if (!components(ink.data(), grid, fine, poll)) {
        return std::nullopt;
    }
    Components closedCores;
    if (gap > 0) {
        const auto wall = closed(fine, grid, gap, poll);
        if (!wall || !components(wall->data(), grid, closedCores, poll)) {
            return std::nullopt;
        }
    }
    const Components& cores = gap > 0 ? closedCores : fine;

    // Each core is a room; a paper component without a core is a room of its own after them.
    int32_t roomCount = cores.count;
    std::vector<int32_t> roomFine(static_cast<size_t>(roomCount), -1);
    std::vector<uint8_t> fineHasCore(static_cast<size_t>(fine.count), 0);
    for (size_t c = 0, f = 0; c < cores.runs.size(); ++c) {
        // The paper run holding a core run is the first to end at or after it.
        while (fine.runs[f].end < cores.runs[c].end) {
            ++f;
        }
        roomFine[cores.label[c]] = fine.label[f];
        fineHasCore[fine.label[f]] = 1;
    }
    std::vector<int32_t> fineRoom(static_cast<size_t>(fine.count), -1);
    for (int32_t component = 0; component < fine.count; ++component) {
        if (!fineHasCore[component]) {
            fineRoom[component] = roomCount++;
            roomFine.push_back(component);
        }
    }

    // Ink, core and coreless labels row by row; the rest of the paper waits for the nearest core.
    // Written in index order by appending, so nothing is written twice.
    Labels labels;
    labels.reserve(static_cast<size_t>(grid.count));
    RoomTally tally(roomCount);
    // The first layers of growing back need only a few rows; the rest is searched breadth first.
    RowGrowth growth(grid, labels, tally, static_cast<int32_t>(std::min<int64_t>(gap + 1, 16)));
    const bool written = walk(
        grid, fine, cores, fineRoom,
        [&](Stretch stretch, RowStretch run, int32_t label) {
            labels.resize(static_cast<size_t>(run.end), label);
            if (stretch == Stretch::room) {
                tally.add(label, run);
            } else if (stretch == Stretch::waiting) {
                for (int32_t i = run.begin; i < run.end; ++i) {
                    growth.wait(i);
                }
            }
        },
        [&](int32_t y) {
            return !poll.steps(static_cast<uint32_t>(grid.width)) && growth.rowWritten(y, poll);
        });
    if (!written) {
        return std::nullopt;
    }
    if (!spread(grid, labels, std::move(growth.outermost()), tally, poll)) {
        return std::nullopt;
    }
    if (gap == 0) {
        return labels;
    }

    // Pockets: small rooms beside a big room of the same paper area melt into their neighbours.
    const int64_t side = std::max(width, height);
    const int64_t window = std::min(2 * std::min(side, gap) + 1, side);
    const int64_t areaLimit = std::min(window * window, *count);
    std::vector<uint8_t> fineHasBig(static_cast<size_t>(fine.count), 0);
    for (int32_t room = 0; room < roomCount; ++room) {
        if (tally.size[room] > areaLimit) {
            fineHasBig[roomFine[room]] = 1;
        }
    }
    std::vector<uint8_t> pocket(static_cast<size_t>(roomCount), 0);
    bool anyPocket = false;
    for (int32_t room = 0; room < roomCount; ++room) {
        pocket[room] = tally.size[room] <= areaLimit && fineHasBig[roomFine[room]];
        anyPocket = anyPocket || pocket[room];
    }
    if (!anyPocket) {
        return labels;
    }

    // Touching pockets form one blob. Every room is connected, so a walk from each pocket's first
    // pixel finds every blob; the walk marks the pixels it reached.
    const auto inPocket = [&](int32_t i) { return labels[i] >= 0 && pocket[labels[i]]; };
    PixelQueue queue;
    std::vector<int32_t> kept;
    std::vector<int32_t> dissolved;
    std::vector<uint8_t> gone(static_cast<size_t>(roomCount), 0);
    for (int32_t room = 0; room < roomCount; ++room) {
        const int32_t start = tally.first[room];
        if (!pocket[room] || !inPocket(start)) {
            continue;
        }
        labels[start] = marked(labels[start]);
        queue.clear();
        queue.push(start);
        int32_t left = grid.width, right = -1, top = grid.height, bottom = -1;
        while (!queue.empty()) {
            if (poll.step()) {
                return std::nullopt;
            }
            const int32_t i = queue.pop();
            const int32_t x = grid.column(i);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, (i - x) / grid.width);
            bottom = std::max(bottom, (i - x) / grid.width);
            grid.forNeighbours(i, [&](int32_t n) {
                if (inPocket(n)) {
                    labels[n] = marked(labels[n]);
                    queue.push(n);
                }
            });
        }
        const std::vector<int32_t>& blob = queue.items;
        const bool small = static_cast<int64_t>(blob.size()) <= areaLimit && right - left + 1 <= window &&
                           bottom - top + 1 <= window;
        const bool offEdge = left >= 1 && right <= grid.width - 2 && top >= 1 && bottom <= grid.height - 2;
        if (small && offEdge) {
            for (const int32_t i : blob) {
                gone[marked(labels[i])] = 1;
                labels[i] = unlabelled;
            }
            dissolved.insert(dissolved.end(), blob.begin(), blob.end());
        } else {
            kept.insert(kept.end(), blob.begin(), blob.end());
        }
    }
    for (const int32_t i : kept) {
        labels[i] = marked(labels[i]);
    }
    if (dissolved.empty()) {
        return labels;
    }
    if (!growBack(grid, labels, dissolved, tally, poll)) {
        return std::nullopt;
    }

    // The rooms left are numbered again in order of their first pixels. Whole runs of a room
    // left are filled rather than read back, which is most of the raster.
    std::vector<int32_t> left;
    for (int32_t room = 0; room < roomCount; ++room) {
        if (!gone[room]) {
            left.push_back(room);
        }
    }
    std::ranges::sort(left, {}, [&](int32_t room) { return tally.first[room]; });
    std::vector<int32_t> dense(static_cast<size_t>(roomCount), -1);
    for (size_t rank = 0; rank < left.size(); ++rank) {
        dense[left[rank]] = static_cast<int32_t>(rank);
    }
    const bool renumbered = walk(
        grid, fine, cores, fineRoom,
        [&](Stretch stretch, RowStretch run, int32_t label) {
            if (stretch == Stretch::room && !gone[label]) {
                std::fill(labels.begin() + run.begin, labels.begin() + run.end, dense[label]);
            } else if (stretch != Stretch::ink) {
                for (int32_t i = run.begin; i < run.end; ++i) {
                    labels[i] = labels[i] >= 0 ? dense[labels[i]] : labels[i];
                }
            }
        },
        [&](int32_t) { return !poll.steps(static_cast<uint32_t>(grid.width)); });
    if (!renumbered) {
        return std::nullopt;
    }
    return labels;
}

} // namespace orvi::FloodFill
