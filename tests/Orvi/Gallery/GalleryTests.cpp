#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Onboarding/OnboardingFormView.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "Orvi/Onboarding/OnboardingView.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "TestFolders.h"
#include "tests/BundledFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

// Renders every control, text style, icon, mascot and placeholder screen into PNG files in the build
// folder (gallery/), for people to look at. Each picture must come out with something drawn on it.
namespace orvi {
namespace {

QDir galleryFolder() {
    QDir folder(ORVI_TEST_OUTPUT_DIR);
    folder.mkpath(".");
    return folder;
}

// A dark page that stacks `widgets` at phone width.
class Page : public QWidget {
  public:
    explicit Page(int width = 390) {
        resize(width, 10);
        column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
    }
    void add(QWidget* widget) { column->addWidget(widget); }
    QVBoxLayout* column;

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x0D, 0x10, 0x0E)); }
};

// Saves the widget's picture and checks that it holds more than its background.
void render(QWidget* widget, const QString& name, QSize size = {}) {
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    if (size.isValid()) {
        widget->resize(size);
    } else {
        widget->adjustSize();
        widget->resize(390, widget->heightForWidth(390) > 0 ? widget->heightForWidth(390) : widget->height());
    }
    QImage image = widget->grab().toImage();
    ASSERT_TRUE(image.save(galleryFolder().filePath(name + ".png"))) << name.toStdString();
    QColor corner = image.pixelColor(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 2) {
        for (int x = 0; x < image.width() && !drawn; x += 2) {
            drawn = image.pixelColor(x, y) != corner;
        }
    }
    EXPECT_TRUE(drawn) << name.toStdString();
}

class Gallery : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { CanonicalFonts::registerFonts(ResourceBundle::main()); }
    void SetUp() override {
        ASSERT_TRUE(orvi::testing::bundledFontsPresent());
        ASSERT_TRUE(orvi::testing::bundledIconsPresent());
    }
};

TEST_F(Gallery, Controls) {
    Page page;
    page.add(new OrviPrimaryButton("Continue", false, std::nullopt, {}));
    page.add(new OrviPrimaryButton("Sending", true, std::nullopt, {}));
    auto* disabled = new OrviPrimaryButton("Disabled", false, 16, {});
    disabled->setEnabled(false);
    page.add(disabled);
    page.add(new OrviSecondaryButton("Add a photo", false,
                                     iconImage(OrviIcon::imagePlus, QColor(0xF2, 0xF5, 0xF1), QSize(44, 44)),
                                     16, {}));
    page.add(new OrviSecondaryButton("Loading", true, {}, 16, {}));
    page.add(new OrviPrimaryButton("A very long title that has to shrink to stay on one line", false,
                                   std::nullopt, {}));
    page.add(new OrviTextAction("Not now", {}));
    auto* email = new OrviTextField("Email", OrviIcon::mail, "gallery.email");
    email->setHelper(QString("We send a sign-in link there."));
    page.add(email);
    auto* focused = new OrviTextField("Name", OrviIcon::user, "gallery.name");
    focused->setText("Sam");
    focused->setFocused(true);
    page.add(focused);
    auto* password = new OrviTextField("Password", OrviIcon::lock, "gallery.password");
    password->setText("hunter2");
    password->setSecure(OrviTextField::SecureEntry{false, {}});
    password->setError(QString("That password is too short."));
    page.add(password);
    page.add(new SheetGrabber);
    render(&page, "controls");
}

TEST_F(Gallery, TextStyles) {
    Page page;
    for (OrviTextStyle style : allOrviTextStyles()) {
        page.add(new OrviText(QString::fromLatin1(textValue(style).data(), textValue(style).size()) +
                                  " — Draw a note",
                              style, ThemeColour::fixed(0xFFF2F5F1)));
    }
    render(&page, "text-styles");
}

TEST_F(Gallery, Icons) {
    QImage sheet(10 * 40 + 8, 9 * 40 + 8, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x0D, 0x10, 0x0E));
    QPainter painter(&sheet);
    int index = 0;
    for (OrviIcon icon : allOrviIcons()) {
        QPixmap pixmap = iconImage(icon, QColor(0xA6, 0xD9, 0x6A), QSize(28, 28));
        ASSERT_FALSE(pixmap.isNull()) << assetName(icon);
        painter.drawPixmap(8 + (index % 10) * 40, 8 + (index / 10) * 40, pixmap);
        ++index;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(galleryFolder().filePath("icons.png")));
}

TEST_F(Gallery, MascotsAndWordmark) {
    QWidget row;
    auto* grid = new QGridLayout(&row);
    int column = 0;
    for (OrviMascot mascot : allOrviMascots) {
        auto* view = new OrviMascotView(mascot, std::nullopt);
        view->setFixedSize(120, 120);
        grid->addWidget(view, 0, column++);
    }
    auto* wordmark = new OrviWordmark;
    wordmark->setFixedHeight(44);
    grid->addWidget(wordmark, 1, 0, 1, column);
    render(&row, "mascots", QSize(6 * 130, 200));
}

TEST_F(Gallery, PlaceholderScreens) {
    const QSize phone(390, 844);
    StorageUnavailableView storage({StorageError::DiskFull{}});
    render(&storage, "placeholder-storage-unavailable", phone);
    LoadingRootView loading;
    render(&loading, "placeholder-loading", phone);
    HomeUnavailableView home;
    render(&home, "placeholder-home-unavailable", phone);
    RoutePlaceholderView route(Route::LiveDiagnostic{});
    render(&route, "placeholder-route", phone);
}

// One onboarding screen over the fixture accounts, brought into a state by `prepare` and saved.
void renderOnboarding(const QString& name, const std::function<void(OnboardingView&)>& prepare,
                      bool reauthenticating = false, QSize size = QSize(390, 844)) {
    using namespace std::chrono_literals;
    auto provider = FixtureAccountProvider::seeded(2s);
    auto session = std::make_shared<FixtureSessionSource>(SessionState::SignedOut{});
    auto entry = std::make_shared<AccountEntryService>(
        provider, std::make_shared<FixtureInstallationEnroller>(session, reauthenticating));
    OnboardingView view(
        std::make_unique<OnboardingModel>(entry, std::make_shared<FixtureGooglePicker>("success"),
                                          std::make_shared<FixtureApplePicker>("success"), [] {}),
        std::nullopt);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.show();
    QTest::qWait(1);
    prepare(view);
    QTest::qWait(1); // lets the layout follow the texts the state set
    render(&view, "onboarding-" + name, size);
    // A call the state left running (the slow address) ends before the screen goes, so that no
    // coroutine outlives the picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.model().registering(); }, 10000));
}

// Waits until the model's running operation has ended.
void settled(OnboardingModel& model) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.registering(); }, 5000));
    QTest::qWait(1);
}

void fill(OnboardingModel& model, const QString& email, const QString& password) {
    model.setDisplayName("Ada");
    model.setEmail(email);
    model.setPassword(password);
}

// The form with the sign-up of an unverified address sent, so that the verify screen shows.
void verifying(OnboardingModel& model) {
    fill(model, "ada@fixture.example", "correct horse");
    model.submit();
    settled(model);
}

TEST_F(Gallery, OnboardingScreens) {
    renderOnboarding("sign-up", [](OnboardingView&) {});
    renderOnboarding("sign-in", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        model.toggleMode();
    });
    renderOnboarding(
        "reauthenticate",
        [](OnboardingView& view) {
            OnboardingModel& model = view.model();
            model.toggleMode();
        },
        true);
    renderOnboarding("error", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        model.toggleMode();
        fill(model, FixtureAccounts::verifiedEmail, "wrong password");
        model.submit();
        settled(model);
    });
    renderOnboarding("busy", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        fill(model, "slow@fixture.example", "correct horse");
        model.submit();
    });
    renderOnboarding("reset-sent", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        model.toggleMode();
        model.setEmail(FixtureAccounts::verifiedEmail);
        model.sendPasswordReset();
        settled(model);
    });
    renderOnboarding("field-messages", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        model.setEmail("not an address");
        model.submit();
    });
    renderOnboarding("focused-field", [](OnboardingView& view) {
        QApplication::setActiveWindow(&view);
        view.findChild<OnboardingFormView*>()->setFocusedField(OnboardingFormView::Field::email);
        // The header's look at the end of its ease.
        auto* header = view.findChild<QVariantAnimation*>("onboarding.header-animation");
        header->setCurrentTime(header->duration());
    });
    renderOnboarding(
        "short-viewport", [](OnboardingView&) {}, false, QSize(390, 560));
    renderOnboarding("verify", [](OnboardingView& view) { verifying(view.model()); });
    renderOnboarding("verify-not-yet", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        verifying(model);
        model.confirmVerified();
        settled(model);
    });
    renderOnboarding("verify-resent", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        verifying(model);
        model.resendVerification();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.resent(); }, 5000));
    });
    renderOnboarding("verify-busy", [](OnboardingView& view) {
        OnboardingModel& model = view.model();
        verifying(model);
        model.confirmVerified();
    });
}

} // namespace
} // namespace orvi
