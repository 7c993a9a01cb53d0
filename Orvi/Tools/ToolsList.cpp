#include "Orvi/Tools/ToolsList.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Tools/DragHandle.h"
#include "Orvi/Tools/SeparatorLine.h"
#include "Orvi/Tools/ToolSample.h"
#include "Orvi/Tools/ToolStrokePreview.h"
#include "Orvi/Tools/WheelItemLook.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr int rowInset = 8;
constexpr int rowSpacing = 12;
constexpr QSize grip(28, 40);
constexpr int iconSide = 24;
constexpr double corner = 20;

} // namespace

// One wheel item: grip, icon, title and sample stroke; a tap toggles it on or off the wheel.
class ToolsList::ToolRow : public QWidget {
  public:
    ToolRow(ToolsList& list, const WheelItem& item, bool onWheel) : onWheel_(onWheel) {
        const std::string id = item.preferenceID();
        const QString title = wheelItem::title(item);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(rowInset, 0, rowInset, 0);
        line->setSpacing(rowSpacing);
        auto* handle = new DragHandle(
            grip, [&list, id](double by) { list.drag(id, by); }, [&list] { list.drop(); });
        accessibility::setLabel(handle, localized("tools_wheel_move").arg(title));
        accessibility::setIdentifier(handle, "picker.tool." + QString::fromStdString(id) + ".move");
        line->addWidget(handle);
        auto* icon = new QLabel;
        icon->setFixedSize(iconSide, iconSide);
        icon->setPixmap(iconImage(wheelItem::icon(item), colorFromARGB(OrviColour::accent),
                                  QSize(iconSide, iconSide) * devicePixelRatioF()));
        icon->setScaledContents(true);
        line->addWidget(icon);
        // Preset names come from outside: plain text only.
        auto* name = new OrviText(title, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::text));
        name->setTextFormat(Qt::PlainText);
        name->setSingleLine(1);
        line->addWidget(name);
        const auto sample = toolSample::stroke(item, list.ink_, list.glitter_);
        if (sample && list.listWidth() > 0) {
            preview = new ToolStrokePreview(*sample, list.listWidth());
            line->addWidget(preview, 1);
        } else {
            line->addStretch(1);
        }
        tapped = [&list, id] { list.toggle(id); };
        accessibility::setActions(
            this, {{localized(onWheel ? "tools_wheel_disable" : "tools_wheel_enable").arg(title), tapped}});
        setLook(false);
    }

    void setLook(bool dragged) {
        dragged_ = dragged;
        if (!onWheel_ && !dragged) {
            ReorderColumn::fade(this);
        } else {
            setGraphicsEffect(nullptr);
        }
        update();
    }

    ToolStrokePreview* preview = nullptr;
    std::function<void()> tapped;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!dragged_) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(OrviColour::surface));
        painter.drawRoundedRect(QRectF(rect()), corner, corner);
    }
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && tapped) {
            tapped();
        }
    }

  private:
    bool onWheel_;
    bool dragged_ = false;
};

ToolsList::ToolsList(ColourBook& book, std::vector<BrushPreset> presets, uint32_t ink,
                     std::vector<uint32_t> glitterColors, QWidget* parent)
    : ReorderColumn(spacing, 0, parent), book_(book), presets_(std::move(presets)), ink_(ink),
      glitter_(std::move(glitterColors)) {
    accessibility::setIdentifier(this, "picker.tools");
    connect(&book_, &ObservableObject::changed, this, &ToolsList::rebuild);
    rebuild();
}

ToolWheelSelection ToolsList::selection() const {
    return book_.tools().offering(WheelItem::presetIDs(presets_));
}

void ToolsList::setInk(uint32_t ink, std::vector<uint32_t> glitterColors) {
    if (ink == ink_ && glitterColors == glitter_) {
        return;
    }
    ink_ = ink;
    glitter_ = std::move(glitterColors);
    rebuild();
}

int ToolsList::heightForWidth(int) const {
    const auto items = double(selection().order.size());
    return int(std::ceil(items * (rowHeight + spacing) + lineHeight));
}

void ToolsList::rebuild() {
    const ToolWheelSelection shown = selection();
    const auto items = WheelItem::all(presets_);
    std::vector<Row> rows;
    for (size_t index = 0; index <= shown.order.size(); ++index) {
        if (int64_t(index) == shown.activeCount) {
            rows.push_back({"", new SeparatorLine("tools_wheel_line"), lineHeight});
        }
        if (index == shown.order.size()) {
            break;
        }
        const std::string& id = shown.order[index];
        const auto item = std::ranges::find(items, id, &WheelItem::preferenceID);
        if (item == items.end()) {
            continue;
        }
        rows.push_back({id, new ToolRow(*this, *item, int64_t(index) < shown.activeCount), rowHeight});
    }
    setRows(std::move(rows), 0);
    updateGeometry();
}

void ToolsList::toggle(const std::string& id) {
    const ToolWheelSelection shown = selection();
    const auto found = std::ranges::find(shown.order, id);
    if (found == shown.order.end()) {
        return;
    }
    const bool onWheel = found - shown.order.begin() < shown.activeCount;
    book_.moveTool(id, onWheel ? shown.activeCount - 1 : shown.activeCount, !onWheel, presets_);
}

void ToolsList::land(const std::string& id, rowReorder::Landing landing) {
    book_.moveTool(id, landing.to, landing.active, presets_);
}

void ToolsList::showDragged(QWidget* row, bool dragged) {
    static_cast<ToolRow*>(row)->setLook(dragged);
}

} // namespace orvi
