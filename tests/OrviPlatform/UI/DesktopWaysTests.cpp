#include "OrviPlatform/UI/DesktopWays.h"

#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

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

} // namespace
} // namespace orvi
