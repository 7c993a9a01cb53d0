#include "Orvi/Tools/PaletteList.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/RoundIconButton.h"
#include "Orvi/Tools/DragHandle.h"
#include "Orvi/Tools/EmptySlot.h"
#include "Orvi/Tools/PickerSwatch.h"
#include "Orvi/Tools/SeparatorLine.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviCore/Colour/SavedColours.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr double slots = 10;
constexpr double rowMargins = 37; // leading margin, grip and trailing margin
constexpr double minimumSlot = 16;
constexpr double maximumSlot = 40;
constexpr double headerSpacing = 10;
constexpr double headerRow = RoundIconButton::side;
constexpr double newPaletteHeight = 44;
constexpr double gripWidth = 24;
constexpr double deleteWidth = 40;
constexpr double panelCorner = 28;

// The new-palette button: a plus and its title on a capsule as wide as the list.
OrviPillButton* newPaletteButton(std::function<void()> action) {
    auto* button = new OrviPillButton("colour_picker_new_palette", OrviPillButton::Style::surface,
                                      {.minimumHeight = int(newPaletteHeight),
                                       .style = OrviTextStyle::titleSmall,
                                       .imageSize = 18,
                                       .imageSpacing = 8},
                                      std::move(action));
    button->setImage(iconImage(OrviIcon::plus, colorFromARGB(OrviColour::accent),
                               QSize(18, 18) * button->devicePixelRatioF()));
    accessibility::setIdentifier(button, "picker.new-palette");
    return button;
}

} // namespace

// One palette: its grip (or, for an own palette in editing mode, its delete button) and its ten
// slots, on a rounded row that is green while the fan shows the palette.
class PaletteList::PaletteRowView : public QWidget {
  public:
    PaletteRowView(PaletteList& list, const ColourPalette& palette, int64_t position, bool shown)
        : palette_(palette), shown_(shown) {
        ColourBook& book = list.book_;
        const QString name = localized("colour_picker_palette_name").arg(position + 1);
        const QString prefix = "picker.palette." + QString::number(position);
        const double side = slotSize(list.listWidth());
        const bool removable = list.editing_ && !palette.builtIn;
        double x = padding - 7;
        const std::string id = palette.id;
        if (removable) {
            auto* remove = new RoundIconButton(
                OrviIcon::trash2, false, OrviColour::error,
                localized("colour_picker_delete_palette").arg(name), [&book, id] { book.deletePalette(id); },
                this);
            accessibility::setIdentifier(remove, prefix + ".delete");
            remove->move(int(x + (deleteWidth - remove->width()) / 2),
                         int((padding * 2 + side - remove->height()) / 2));
            x += deleteWidth;
        } else {
            auto* grip = new DragHandle(
                QSize(int(gripWidth), int(std::round(side))), [&list, id](double by) { list.drag(id, by); },
                [&list] { list.drop(); }, this);
            accessibility::setLabel(grip, localized("colour_picker_move_palette").arg(name));
            accessibility::setIdentifier(grip, prefix + ".move");
            accessibility::setAdjustable(grip, [&list, id](bool up) { list.step(id, up); });
            grip->move(int(x), int(padding));
            x += gripWidth;
        }
        for (size_t index = 0; index < palette.slots.size(); ++index) {
            const auto& slot = palette.slots[index];
            QWidget* view = nullptr;
            if (slot) {
                const uint32_t colour = *slot;
                const QString hex = QString::fromStdString(ColourMath::toHex(colour));
                auto* swatch = new PickerSwatch(
                    colour, colour == list.current_ && !list.editing_,
                    localized("colour_picker_palette_colour").arg(name, hex), side,
                    [&list, &book, id, colour, removable] {
                        if (removable) {
                            book.removeColour(colour, id);
                            return;
                        }
                        if (list.pick_) {
                            list.pick_(colour);
                        }
                        book.turn(id);
                    },
                    this);
                if (removable) {
                    new RemoveMark(swatch);
                }
                view = swatch;
            } else {
                const bool own = !palette.builtIn;
                view = new EmptySlot(
                    side,
                    [&list, &book, id, own] {
                        if (own) {
                            book.addColour(list.current_, id);
                        }
                        book.turn(id);
                    },
                    this);
            }
            accessibility::setIdentifier(view, prefix + ".slot." + QString::number(index));
            view->move(int(std::round(x)), int(padding));
            x += side + slotGap;
        }
        accessibility::setSelected(this, shown);
        accessibility::setActions(
            this, {{localized(palette.active ? "colour_picker_take_out_of_row" : "colour_picker_put_in_row"),
                    [&list, id] { list.moveAcross(id); }}});
        setLook(false);
    }

    void setLook(bool dragged) {
        dragged_ = dragged;
        if (dragged) {
            auto* shadow = new QGraphicsDropShadowEffect;
            shadow->setBlurRadius(16);
            shadow->setOffset(0, 0);
            shadow->setColor(QColor(0, 0, 0, qRound(0.33 * 255)));
            setGraphicsEffect(shadow);
        } else if (!palette_.active) {
            ReorderColumn::fade(this);
        } else {
            setGraphicsEffect(nullptr);
        }
        update();
    }

    std::function<void()> tapped;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), panelCorner, panelCorner);
        if (dragged_) {
            painter.fillPath(shape, colorFromARGB(OrviColour::surface));
        } else if (shown_) {
            QColor fill = colorFromARGB(OrviColour::iconDisc);
            fill.setAlphaF(0.45f);
            painter.fillPath(shape, fill);
        }
        if (shown_) {
            painter.strokePath(shape, QPen(colorFromARGB(OrviColour::accent), 1));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && tapped) {
            tapped();
        }
    }
    void mousePressEvent(QMouseEvent*) override {}

  private:
    ColourPalette palette_;
    bool shown_;
    bool dragged_ = false;
};

PaletteList::PaletteList(ColourBook& book, uint32_t current, std::function<void(uint32_t)> pick,
                         QWidget* parent)
    : ReorderColumn(spacing, 320, parent), book_(book), current_(current), pick_(std::move(pick)) {
    title_ = new OrviText(localized("colour_picker_tab_palettes"), OrviTextStyle::titleSmall,
                          ThemeColour::fixed(OrviColour::text), this);
    edit_ = new RoundIconButton(
        OrviIcon::pencil, false, OrviColour::text, localized("colour_picker_edit_palettes"),
        [this] { setEditing(!editing_); }, this);
    accessibility::setIdentifier(edit_, "picker.edit");
    newPalette_ = newPaletteButton([this] { book_.newPalette(); });
    newPalette_->setParent(this);
    connect(&book_, &ObservableObject::changed, this, &PaletteList::rebuild);
    rebuild();
}

double PaletteList::slotSize(double width) {
    const double size = (width - rowMargins - (slots - 1) * slotGap) / slots;
    return std::isnan(size) ? minimumSlot : std::clamp(size, minimumSlot, maximumSlot);
}

void PaletteList::setCurrent(uint32_t current) {
    if (current == current_) {
        return;
    }
    current_ = current;
    rebuild();
}

void PaletteList::setEditing(bool editing) {
    editing_ = editing;
    edit_->setActive(editing);
    accessibility::setLabel(
        edit_, localized(editing ? "colour_picker_done_editing" : "colour_picker_edit_palettes"));
    rebuild();
}

double PaletteList::headerHeight() const {
    return headerRow + headerSpacing;
}

int PaletteList::heightForWidth(int width) const {
    const double row = slotSize(width) + 2 * padding;
    const auto count = double(book_.palettes().size());
    return int(std::ceil(headerHeight() + count * (row + spacing) + lineHeight + spacing + newPaletteHeight));
}

QSize PaletteList::sizeHint() const {
    return {320, heightForWidth(320)};
}

void PaletteList::rebuild() {
    const auto& palettes = book_.palettes();
    const int64_t active = book_.activeCount();
    const auto shown = book_.shownPalette();
    const double rowHeight = slotSize(listWidth()) + 2 * padding;
    std::vector<Row> rows;
    for (size_t index = 0; index < palettes.size(); ++index) {
        if (int64_t(index) == active) {
            auto* line = new SeparatorLine("colour_picker_line");
            accessibility::setIdentifier(line, "picker.line");
            rows.push_back({"", line, lineHeight});
        }
        const ColourPalette& palette = palettes[index];
        const bool isShown = palette.active && shown && shown->id == palette.id;
        auto* row = new PaletteRowView(*this, palette, int64_t(index), isShown);
        row->tapped = [this, id = palette.id] {
            if (!editing_) {
                book_.turn(id);
            }
        };
        rows.push_back({palette.id, row, rowHeight});
    }
    if (int64_t(palettes.size()) <= active) {
        auto* line = new SeparatorLine("colour_picker_line");
        accessibility::setIdentifier(line, "picker.line");
        rows.push_back({"", line, lineHeight});
    }
    setRows(std::move(rows), headerHeight());
    title_->move(0, int((headerRow - title_->sizeHint().height()) / 2));
    title_->resize(title_->sizeHint());
    edit_->move(width() - edit_->width(), 0);
    newPalette_->setGeometry(0, int(std::round(headerHeight() + rowsHeight() + spacing)), width(),
                             int(newPaletteHeight));
    updateGeometry();
}

void PaletteList::showDragged(QWidget* row, bool dragged) {
    static_cast<PaletteRowView*>(row)->setLook(dragged);
}

void PaletteList::place(const std::string& id, int64_t to, bool active) {
    if (auto order = SavedColours::placed(book_.paletteIDs(), book_.activeCount(), id, to, active)) {
        book_.applyPalettes(book_.own(), std::move(order->ids), order->activeCount);
    }
}

void PaletteList::land(const std::string& id, rowReorder::Landing landing) {
    place(id, landing.to, landing.active);
}

void PaletteList::moveAcross(const std::string& id) {
    const auto& palettes = book_.palettes();
    const auto found = std::ranges::find(palettes, id, &ColourPalette::id);
    if (found == palettes.end()) {
        return;
    }
    const int64_t active = book_.activeCount();
    if (found->active) {
        place(id, active - 1, false);
    } else {
        place(id, active, true);
    }
}

void PaletteList::step(const std::string& id, bool up) {
    const auto ids = book_.paletteIDs();
    const auto found = std::ranges::find(ids, id);
    if (found == ids.end()) {
        return;
    }
    const int64_t position = found - ids.begin();
    const bool inRow = position < book_.activeCount();
    place(id, up ? position + 1 : std::max<int64_t>(position - 1, 0), inRow);
}

} // namespace orvi
