#include "OrviPlatform/UI/DesktopWays.h"

#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

namespace orvi {
namespace {

// A window with a screen in it, a panel in front of the screen, and what each way ran, in order.
struct WaysWindow {
    QWidget window;
    QWidget* screen = new QWidget(&window);
    QWidget* panel = new QWidget(screen);
    std::vector<std::string> ran;

    WaysWindow() {
        UIEnvironment::shared().setReduceMotion(true);
        window.resize(390, 844);
        screen->resize(390, 844);
        panel->setGeometry(0, 0, 390, 400);
        window.show();
    }
    ~WaysWindow() { UIEnvironment::shared().reset(); }
    std::function<bool()> takes(std::string name, bool taken = true) {
        return [this, name, taken] {
            ran.push_back(name);
            return taken;
        };
    }
    std::function<void()> runs(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
    void key(QWidget* at, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(at, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void rightClick(QWidget* at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), at->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(at, &event);
    }
};

TEST(DesktopWays, EscapeGoesToTheFrontmostWidgetThatTakesIt) {
    WaysWindow w;
    desktop::onEscape(w.screen, w.takes("screen"));
    desktop::onEscape(w.panel, w.takes("panel declines", false));
    w.key(w.panel, Qt::Key_Escape);
    EXPECT_EQ(w.ran, (std::vector<std::string>{"panel declines", "screen"})) << "a child stands in front";

    // A sheet over the screen closes first; then Escape reaches the screen again.
    w.ran.clear();
    QPointer<Sheet> sheet = new Sheet(w.screen, new QWidget, nullptr, w.runs("sheet dismissed"));
    w.key(&w.window, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isNull());
    w.key(&w.window, Qt::Key_Escape);
    EXPECT_EQ(w.ran, (std::vector<std::string>{"sheet dismissed", "panel declines", "screen"}));

    // A hidden widget takes nothing, and a key a focused widget took never comes here.
    w.ran.clear();
    w.screen->hide();
    w.key(&w.window, Qt::Key_Escape);
    EXPECT_TRUE(w.ran.empty());
    EXPECT_FALSE(desktop::escape(&w.window));
}

TEST(DesktopWays, EscapeCancelsAnAlertAndAnAlertWithoutCancelWaitsForItsAnswer) {
    WaysWindow w;
    desktop::onEscape(w.screen, w.takes("screen"));
    new Alert(w.screen, "Remove?", {},
              {{"Remove", "alert.remove", Alert::Role::destructive, w.runs("remove")},
               {"Cancel", "alert.cancel", Alert::Role::cancel, w.runs("cancel")}});
    w.key(&w.window, Qt::Key_Escape);
    EXPECT_EQ(w.ran, std::vector<std::string>{"cancel"});

    w.ran.clear();
    new Alert(w.screen, "Sent", {}, {{"OK", "alert.ok", Alert::Role::standard, w.runs("ok")}});
    w.key(&w.window, Qt::Key_Escape);
    EXPECT_TRUE(w.ran.empty()) << "neither the alert's only answer nor the screen beneath";
}

TEST(DesktopWays, UndoAndRedoReachTheFrontmostWidgetUnlessATextFieldHasTheFocus) {
    WaysWindow w;
    desktop::onUndoRedo(w.screen, w.runs("screen undo"), w.runs("screen redo"));
    desktop::onUndoRedo(w.panel, w.runs("undo"), w.runs("redo"));
    w.key(&w.window, Qt::Key_Z, Qt::ControlModifier);
    w.key(&w.window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.ran, (std::vector<std::string>{"undo", "redo"}));

    w.ran.clear();
    auto* field = new QLineEdit(w.panel);
    field->show();
    QApplication::setActiveWindow(&w.window);
    field->setFocus();
    QTest::keyClicks(field, "abc");
    w.key(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w.ran.empty());
    EXPECT_NE(field->text(), "abc") << "the field undid its own typing";
    QApplication::setActiveWindow(nullptr);
}

TEST(DesktopWays, ARightClickOffersTheNamedActionsOfTheWidgetAndRunsTheChosenOne) {
    WaysWindow w;
    accessibility::setActions(w.screen, {{QAccessibleActionInterface::pressAction(), w.runs("open")},
                                         {"View history", w.runs("history")},
                                         {accessibility::escapeAction, w.runs("escape")},
                                         {"Choose to delete", w.runs("choose")}});
    EXPECT_EQ(desktop::menuActions(w.screen), (QStringList{"View history", "Choose to delete"}));

    // The click lands on the panel, which offers nothing; the screen behind it does.
    w.rightClick(w.panel);
    QMenu* menu = desktop::openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), desktop::menuIdentifier);
    QStringList entries;
    for (QAction* entry : menu->actions()) {
        entries << entry->text();
    }
    EXPECT_EQ(entries, (QStringList{"View history", "Choose to delete"}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(w.ran, std::vector<std::string>{"choose"});
    menu->close();

    // A widget with only Qt's own actions has no menu of its own.
    QWidget alone;
    accessibility::setActions(&alone, {{QAccessibleActionInterface::pressAction(), w.runs("open")}});
    EXPECT_TRUE(desktop::menuActions(&alone).isEmpty());
}

// The Menu key reaches a widget as Qt's keyboard context-menu event, which a right-click test covers.
TEST(DesktopWays, ShiftF10OpensTheFocusedWidgetsMenuAsTheMenuKeyDoes) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    for (const auto& each :
         {Case{"Shift+F10", Qt::ShiftModifier, true}, Case{"F10 alone", Qt::NoModifier, false},
          Case{"Ctrl+Shift+F10", Qt::ControlModifier | Qt::ShiftModifier, false}}) {
        SCOPED_TRACE(each.name);
        WaysWindow w;
        desktop::install();
        auto* card = new QWidget(w.panel);
        card->setFocusPolicy(Qt::StrongFocus);
        card->setGeometry(10, 10, 100, 100);
        card->show();
        accessibility::setActions(card, {{"View history", w.runs("history")}});
        QApplication::setActiveWindow(&w.window);
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_F10, each.modifiers);
        QMenu* menu = desktop::openMenu();
        EXPECT_EQ(menu != nullptr, each.opens);
        if (menu) {
            EXPECT_EQ(menu->parentWidget(), card);
            menu->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::setActiveWindow(nullptr);
    }
}

TEST(DesktopWays, ReturnSendsAndShiftReturnStartsANewLine) {
    WaysWindow w;
    auto* box = new QPlainTextEdit(w.panel);
    box->show();
    desktop::sendOnReturn(box, w.runs("send"));
    QTest::keyClicks(box, "hi");
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(box->toPlainText(), "hi\n");
    EXPECT_TRUE(w.ran.empty());
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.ran, (std::vector<std::string>{"send", "send"}));
    EXPECT_EQ(box->toPlainText(), "hi\n");
}

// A button named for tests and assistive technologies, drawing nothing.
QAbstractButton* namedButton(QWidget* parent, const QString& name, QRect frame, const QString& text = {}) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setGeometry(frame);
    button->show();
    return button;
}

// The focus as the keys move it, from the focused widget each time, as a person's keys go.
QStringList tabbed(QWidget& window, int presses, Qt::Key key = Qt::Key_Tab) {
    QStringList names;
    for (int press = 0; press < presses; ++press) {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(at, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        names << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return names;
}

TEST(DesktopWays, TabGoesThroughTheControlsInReadingOrderAndTypesNoTab) {
    WaysWindow w;
    desktop::install();
    QApplication::setActiveWindow(&w.window);
    // Made in another order than they are read: a row of three, a list below, a field at the bottom.
    namedButton(w.panel, "list", QRect(20, 200, 350, 48));
    namedButton(w.panel, "right", QRect(320, 16, 44, 44));
    namedButton(w.panel, "title", QRect(70, 26, 200, 24));
    namedButton(w.panel, "back", QRect(16, 16, 44, 44));
    // A card of our own, pressed as a button is, without a focus policy of its own.
    auto* card = new QWidget(w.panel);
    card->setObjectName("card");
    card->setGeometry(20, 260, 100, 40);
    card->show();
    accessibility::setActions(card, {{QAccessibleActionInterface::pressAction(), w.runs("card")}});
    auto* field = new QTextEdit(w.screen);
    field->setObjectName("field");
    field->setGeometry(20, 700, 350, 60);
    field->show();
    // Not stops: a hidden button, a disabled one, one hidden from assistive technologies, one that
    // takes no Tab, and one off the window.
    namedButton(w.panel, "hidden", QRect(20, 300, 50, 40))->hide();
    namedButton(w.panel, "disabled", QRect(80, 300, 50, 40))->setEnabled(false);
    accessibility::setHidden(namedButton(w.panel, "unread", QRect(140, 300, 50, 40)));
    namedButton(w.panel, "clicks only", QRect(200, 300, 50, 40))->setFocusPolicy(Qt::ClickFocus);
    namedButton(w.screen, "away", QRect(500, 300, 50, 40));
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }

    EXPECT_EQ(tabbed(w.window, 7), (QStringList{"back", "title", "right", "list", "card", "field", "back"}));
    EXPECT_EQ(tabbed(w.window, 2, Qt::Key_Backtab), (QStringList{"field", "card"}));
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(w.ran, std::vector<std::string>{"card"});
    field->setFocus();
    QTest::keyClicks(field, "ab");
    EXPECT_EQ(tabbed(w.window, 1), QStringList{"back"});
    EXPECT_EQ(field->toPlainText(), "ab") << "the Tab moved on rather than being typed";

    // An alert keeps the keys to itself, starting at its default answer.
    new Alert(w.screen, "Remove?", {},
              {{"Remove", "alert.remove", Alert::Role::destructive, w.runs("remove")},
               {"Cancel", "alert.cancel", Alert::Role::cancel, w.runs("cancel")}});
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "alert.cancel");
    EXPECT_EQ(tabbed(w.window, 2), (QStringList{"alert.remove", "alert.cancel"}));
    QApplication::setActiveWindow(nullptr);
}

TEST(DesktopWays, TabReadsAScrollingListWholeBeforeTheButtonFloatingOverIt) {
    WaysWindow w;
    desktop::install();
    QApplication::setActiveWindow(&w.window);
    namedButton(w.panel, "back", QRect(16, 16, 44, 44));
    // Three rows of two cards, in a list that shows about one row and a half.
    auto* list = new QScrollArea(w.panel);
    list->setObjectName("list");
    list->setGeometry(0, 80, 390, 300);
    auto* cards = new QWidget;
    cards->resize(370, 3 * 200);
    QStringList names;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            names << QString("card %1").arg(names.size() + 1);
            namedButton(cards, names.back(), QRect(10 + column * 180, row * 200 + 10, 170, 180));
        }
    }
    list->setWidget(cards);
    list->show();
    // Over the list's bottom corner, as a new-note button floats.
    namedButton(w.panel, "new note", QRect(320, 320, 56, 56))->raise();
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }

    EXPECT_EQ(tabbed(w.window, 10), (QStringList{"back", "list"} + names + QStringList{"new note", "back"}));
    EXPECT_EQ(tabbed(w.window, 2, Qt::Key_Backtab), (QStringList{"new note", "card 6"}));
    QApplication::setActiveWindow(nullptr);
}

TEST(DesktopWays, ReturnPressesTheFocusedControlAndInAnAlertItsDefaultAnswer) {
    WaysWindow w;
    desktop::install();
    QApplication::setActiveWindow(&w.window);
    auto* send = namedButton(w.panel, "send", QRect(16, 16, 80, 44), "Send");
    QObject::connect(send, &QAbstractButton::clicked, [&w] { w.ran.push_back("send"); });
    auto* tile = new QWidget(w.panel);
    tile->setGeometry(16, 100, 100, 100);
    tile->setFocusPolicy(Qt::TabFocus);
    tile->show();
    accessibility::setActions(tile, {{QAccessibleActionInterface::pressAction(), w.runs("tile")}});
    send->setFocus();
    QTest::keyClick(send, Qt::Key_Return);
    QTest::keyClick(send, Qt::Key_Space);
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Return);
    QTest::keyClick(tile, Qt::Key_Space);
    EXPECT_EQ(w.ran, (std::vector<std::string>{"send", "send", "tile", "tile"}));

    // Each alert's Return, whether the focus is on its answer or nowhere: the first plain answer,
    // else the cancel one, never the destructive one.
    struct Case {
        std::vector<Alert::Role> roles;
        std::string answered;
    };
    using Role = Alert::Role;
    for (const Case& each : {Case{{Role::cancel, Role::standard, Role::standard}, "1"},
                             Case{{Role::destructive, Role::cancel}, "1"}, Case{{Role::standard}, "0"},
                             Case{{Role::destructive}, ""}}) {
        for (const bool focused : {true, false}) {
            w.ran.clear();
            std::vector<Alert::Button> buttons;
            for (size_t i = 0; i < each.roles.size(); ++i) {
                buttons.push_back({QString::number(i), "alert." + QString::number(i), each.roles[i],
                                   w.runs(std::to_string(i))});
            }
            QPointer<Alert> alert = new Alert(w.screen, "?", {}, std::move(buttons));
            if (QWidget* focus = QApplication::focusWidget(); focus && !focused) {
                focus->clearFocus();
            }
            w.key(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window, Qt::Key_Return);
            EXPECT_EQ(w.ran, each.answered.empty() ? std::vector<std::string>{} : std::vector{each.answered})
                << each.roles.size() << " buttons, focused " << focused;
            EXPECT_EQ(alert.isNull(), !each.answered.empty());
            delete alert.data();
        }
    }
    EXPECT_FALSE(desktop::pressDefault(&w.window)) << "no alert, nothing to answer";
    QApplication::setActiveWindow(nullptr);
}

TEST(DesktopWays, AnIconButtonShowsItsNameAsItsTooltip) {
    WaysWindow w;
    desktop::install();
    const auto tipOver = [](QWidget* widget) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipOver(namedButton(w.panel, "Close", QRect(0, 0, 44, 44))), "Close");
    auto* own = namedButton(w.panel, "Menu", QRect(50, 0, 44, 44));
    own->setToolTip("More");
    EXPECT_EQ(tipOver(own), "More") << "a tooltip of its own stays";
    EXPECT_EQ(tipOver(namedButton(w.panel, "Send", QRect(100, 0, 80, 44), "Send")), "")
        << "a button that shows its words needs none";
    QToolTip::hideText();
}

} // namespace
} // namespace orvi
