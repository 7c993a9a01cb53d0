#include "OrviPlatform/UI/LazyColumn.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvi {
namespace {

// A 300 × 400 scrolling area holding a header and a lazy column of `count` rows, each a label of
// its row's text; rows whose text says "tall" wrap onto several lines.
struct ShownColumn {
    QScrollArea area;
    LazyColumn* column = nullptr;
    std::vector<std::string> texts;
    int made = 0;

    explicit ShownColumn(std::size_t count) {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->addWidget(new QLabel("header"));
        column = new LazyColumn(&area, 4);
        rows->addWidget(column);
        rows->addStretch(1);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(300, 400);
        for (std::size_t index = 0; index < count; ++index) {
            texts.push_back("row " + std::to_string(index));
        }
        area.show();
        set();
    }
    void set() {
        column->setRows(texts, [this](std::size_t index) {
            ++made;
            auto* label = new QLabel(QString::fromStdString(texts[index]));
            label->setWordWrap(true);
            return label;
        });
        settle();
    }
    static void settle() {
        for (int round = 0; round < 5; ++round) {
            QApplication::processEvents();
        }
    }
    std::size_t builtCount() const {
        std::size_t count = 0;
        for (std::size_t index = 0; index < column->count(); ++index) {
            count += column->built(index) != nullptr;
        }
        return count;
    }
    void scrollTo(int value) {
        area.verticalScrollBar()->setValue(value);
        settle();
    }
};

TEST(LazyColumn, OnlyTheRowsNearTheScreenHaveWidgetsAndScrollingMovesThem) {
    ShownColumn shown(1000);
    const std::size_t near = shown.builtCount();
    EXPECT_GT(near, 5u);
    EXPECT_LT(near, 60u) << "a screen and a half of rows, not a thousand";
    ASSERT_TRUE(shown.column->built(0));
    EXPECT_EQ(qobject_cast<QLabel*>(shown.column->built(0))->text(), "row 0");
    const int rowHeight = shown.column->built(0)->height();
    EXPECT_NEAR(shown.column->height(), 1000 * (rowHeight + 4) - 4, 1000) << "counted at the measured height";

    QPointer<QWidget> first = shown.column->built(0);
    shown.scrollTo(shown.area.verticalScrollBar()->maximum());
    ASSERT_TRUE(shown.column->built(999)) << "the last row once it is on screen";
    const QWidget* last = shown.column->built(999);
    const QRect onScreen(last->mapTo(shown.area.viewport(), QPoint()), last->size());
    EXPECT_TRUE(shown.area.viewport()->rect().contains(onScreen));
    EXPECT_FALSE(shown.column->built(0));
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the first row is let go";
    EXPECT_LT(shown.builtCount(), 60u);
}

TEST(LazyColumn, NewRowsKeepTheWidgetsOfTheirKeysAndRowsBelowTheScreenAreNotMade) {
    ShownColumn shown(50);
    QWidget* second = shown.column->built(1);
    ASSERT_TRUE(second);
    const int made = shown.made;
    for (int index = 50; index < 550; ++index) {
        shown.texts.push_back("row " + std::to_string(index));
    }
    shown.set();
    EXPECT_EQ(shown.made, made) << "a next page below the screen makes nothing";
    EXPECT_EQ(shown.column->built(1), second);

    shown.texts[1] = "row 1 changed";
    shown.texts.erase(shown.texts.begin());
    shown.set();
    ASSERT_TRUE(shown.column->built(0));
    EXPECT_NE(shown.column->built(0), second) << "a changed key gets a widget of its own";
    EXPECT_EQ(qobject_cast<QLabel*>(shown.column->built(0))->text(), "row 1 changed");
    EXPECT_EQ(qobject_cast<QLabel*>(shown.column->built(1))->text(), "row 2");

    shown.texts.clear();
    shown.set();
    EXPECT_FALSE(shown.column->isVisible()) << "an empty column takes no room";
    EXPECT_EQ(shown.column->sizeHint().height(), 0);
}

TEST(LazyColumn, AWrappedRowIsMeasuredAtTheColumnsWidth) {
    ShownColumn shown(0);
    std::string tallText;
    for (int word = 0; word < 30; ++word) {
        tallText += "tall ";
    }
    shown.texts = {"short", tallText, "after"};
    shown.set();
    const QWidget* tall = shown.column->built(1);
    ASSERT_TRUE(tall);
    const int narrowHeight = tall->height();
    EXPECT_GT(narrowHeight, shown.column->built(0)->height() * 2);
    EXPECT_EQ(shown.column->built(2)->y(), tall->y() + narrowHeight + 4) << "the next row stands below it";
    shown.area.resize(600, 400);
    ShownColumn::settle();
    EXPECT_LT(tall->height(), narrowHeight) << "measured again at the new width";
    EXPECT_EQ(tall->width(), shown.column->width());
    EXPECT_EQ(shown.column->built(2)->y(), tall->y() + tall->height() + 4);
}

} // namespace
} // namespace orvi
