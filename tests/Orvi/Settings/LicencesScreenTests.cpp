#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Settings/LicencesScreen.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

using namespace orvi;
using namespace orvi::testing;

namespace {

// A package folder of the test's own, with a licence list and the texts it names.
class LicenceBundle {
  public:
    LicenceBundle() { write("a.txt", "first text"); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void list(const QByteArray& json) { write("licences.json", json); }
    const ResourceBundle& bundle() const { return bundle_; }

  private:
    QTemporaryDir folder_;
    ResourceBundle bundle_{{folder_.path()}};
};

QByteArray entry(const QString& id, const QString& section, const QString& name,
                 const QString& files = R"(["a.txt"])", const QString& extra = {}) {
    return QString(R"({"id":"%1","section":"%2","name":"%3","licence":"MIT","files":%4%5})")
        .arg(id, section, name, files, extra)
        .toUtf8();
}

QStringList names(const std::vector<LicenceEntry>& entries) {
    QStringList shown;
    for (const auto& one : entries) {
        shown << one.id;
    }
    return shown;
}

TEST(LicenceEntryTest, AssetsComeFirstEachByNameWithoutRegardToCaseAndEqualNamesKeepTheirOrder) {
    LicenceBundle package;
    package.list("[" + entry("lib-b", "libraries", "b") + "," + entry("b", "assets", "b") + "," +
                 entry("A", "assets", "A") + "," + entry("a", "assets", "a") + "," +
                 entry("Assets", "Assets", "0 first by name") + "," + entry("asset", "asset", "1") + "," +
                 entry("lib-A", "libraries", "A") + "," + entry("e", "assets", "\u00c9") + "]");
    EXPECT_EQ(names(LicenceEntry::load(package.bundle())),
              (QStringList{"A", "a", "b", "e", "Assets", "asset", "lib-A", "lib-b"}));
}

TEST(LicenceEntryTest, OneMalformedElementEmptiesTheWholeList) {
    const QByteArray good = entry("a", "assets", "a");
    const QByteArray cases[] = {
        "not json",
        "{}",
        "[" + good + "," + entry("b", "assets", "b", R"("a.txt")") + "]",
        "[" + good + R"(,{"id":"b","section":"assets","name":"b","files":[]}])",
        "[" + good + "," + entry("b", "assets", "b", R"([1])") + "]",
        "[" + good + "," + entry("b", "assets", "b", R"(["a.txt"])", R"(,"version":2)") + "]",
    };
    for (const auto& json : cases) {
        EXPECT_FALSE(LicenceEntry::decodeList(json)) << json.toStdString();
    }
    const auto read =
        LicenceEntry::decodeList("[" + entry("a", "assets", "a", "[]", R"(,"version":null,"extra":1)") + "," +
                                 entry("b", "assets", "b", "[]", R"(,"version":"1.0")") + "]");
    ASSERT_TRUE(read);
    EXPECT_FALSE((*read)[0].version);
    EXPECT_EQ((*read)[1].version, "1.0");
    EXPECT_TRUE(LicenceEntry::decodeList("[]")->empty());
    LicenceBundle missing;
    EXPECT_TRUE(LicenceEntry::load(missing.bundle()).empty());
}

TEST(LicenceEntryTest, TheTextJoinsItsFilesAndIsEmptyWhenOneCannotBeRead) {
    LicenceBundle package;
    package.write("b.v2.txt", "second text");
    package.write("latin1.txt", "caf\xe9");
    const auto text = [&](QStringList files) {
        return LicenceEntry{"x", "assets", "x", std::nullopt, "MIT", std::move(files)}.text(package.bundle());
    };
    EXPECT_EQ(text({"a.txt", "b.v2.txt"}), "first text\n\nsecond text");
    EXPECT_EQ(text({}), "");
    EXPECT_EQ(text({"a.txt", "missing.txt"}), "");
    EXPECT_EQ(text({"latin1.txt"}), "") << "not UTF-8";
    EXPECT_EQ(text({"../a.txt"}), "");
    EXPECT_EQ(text({"sub/a.txt"}), "");
}

TEST(LicencesScreenTest, AnEntryOpensInPlaceAndBackReturnsToTheListThenCloses) {
    LicenceBundle package;
    package.list("[" + entry("qt", "libraries", "Qt", R"(["a.txt"])", R"(,"version":"6.4")") + "," +
                 entry("font", "assets", "Nunito", R"(["a.txt"])") + "]");
    int closes = 0;
    LicencesScreen screen(package.bundle(), [&] { ++closes; });
    EXPECT_TRUE(screen.entries().empty()) << "read when first shown";
    screen.resize(390, 844);
    screen.show();
    settle();
    ASSERT_EQ(screen.entries().size(), 2u);
    EXPECT_EQ(textOf(screen, "licences.entry.qt"), "Qt 6.4");
    EXPECT_EQ(textOf(screen, "licences.entry.font"), "Nunito");
    EXPECT_LT(shown(screen, "licences.entry.font")->mapTo(&screen, QPoint()).y(),
              shown(screen, "licences.entry.qt")->mapTo(&screen, QPoint()).y());
    press(screen, "licences.entry.qt");
    EXPECT_FALSE(shown(screen, "licences.list"));
    auto* text = shown<QPlainTextEdit>(screen, "licences.text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), "first text");
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->font().pixelSize(), fontOf(OrviTextStyle::labelSmall).pixelSize())
        << "at the caption size";
    press(screen, "licences.back");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(shown(screen, "licences.list"));
    EXPECT_EQ(screen.entries().size(), 2u);
    press(screen, "licences.back");
    EXPECT_EQ(closes, 1);
}

// Licences are set with hard line breaks at about 78 columns, wider than the screen: their lines wrap
// to the screen, and each of their breaks, the blank line between paragraphs among them, stays.
// A licence broken at its own margin reads as paragraphs that wrap to the screen: a paragraph's lines
// join, and blank lines, short lines and list items keep their breaks.
TEST(LicencesScreenTest, ALicencesParagraphsWrapToTheScreenAndKeepTheirBreaks) {
    LicenceBundle package;
    const QStringList lines{"Permission is hereby granted, free of charge, to any person obtaining a copy",
                            "of this software and associated documentation files (the \"Software\"), to deal",
                            "in the Software without restriction.",
                            "",
                            "1. Redistributions of source code must retain the above copyright notice, this",
                            "   list of conditions and the following disclaimer.",
                            "2. Redistributions in binary form must reproduce the above copyright notice,",
                            "   (a) this list of conditions.",
                            "",
                            "Copyright (c) 2012 Ana Lopez",
                            "Copyright (c) 2013 Bo Ek",
                            ""};
    package.write("wide.txt", lines.join('\n').toUtf8());
    package.list("[" + entry("lib", "libraries", "Lib", R"(["wide.txt"])") + "]");
    LicencesScreen screen(package.bundle(), [] {});
    screen.resize(390, 844);
    screen.show();
    settle();
    press(screen, "licences.entry.lib");
    auto* text = shown<QPlainTextEdit>(screen, "licences.text");
    ASSERT_TRUE(text);
    settle();
    ASSERT_GT(QFontMetrics(text->font()).horizontalAdvance(lines[0]), text->viewport()->width())
        << "the fixture's lines are wider than the screen";
    QStringList blocks;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        blocks << block.text();
        ASSERT_TRUE(block.layout());
        for (int line = 0; line < block.layout()->lineCount(); ++line) {
            EXPECT_LE(block.layout()->lineAt(line).naturalTextWidth(), text->viewport()->width())
                << block.text().toStdString();
        }
    }
    EXPECT_EQ(blocks, (QStringList{lines[0] + " " + lines[1] + " " + lines[2], "",
                                   lines[4] + " list of conditions and the following disclaimer.", lines[6],
                                   lines[7], "", lines[9], lines[10], ""}));
    EXPECT_FALSE(text->horizontalScrollBar()->isVisible());
}

// The Debian packages `binary` links directly, read with readelf, ldd and dpkg here rather than by
// the build's own script.
QStringList linkedPackages(const QString& binary) {
    const auto output = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    };
    const QString dynamic = output("readelf", {"-d", "--wide", binary});
    // Where ldd finds each library: "name => path (address)", or the loader's "path (address)".
    QMap<QString, QString> paths;
    for (const QString& line : output("ldd", {binary}).split('\n')) {
        const auto found = QRegularExpression(R"(^\s*(\S+) => (/\S+))").match(line);
        const auto loader = QRegularExpression(R"(^\s*(/\S+) \()").match(line);
        if (found.hasMatch()) {
            paths[found.captured(1)] = found.captured(2);
        } else if (loader.hasMatch()) {
            paths[loader.captured(1).section('/', -1)] = loader.captured(1);
        }
    }
    // One dpkg query for every library: each query reads every package's file list, which under
    // load took seconds a library.
    QStringList needed;
    QStringList candidates;
    for (const auto& match : QRegularExpression(R"(\(NEEDED\).*\[([^\]]+)\])").globalMatch(dynamic)) {
        const QString path = paths.value(match.captured(1));
        EXPECT_FALSE(path.isEmpty()) << match.captured(1).toStdString();
        needed << match.captured(1);
        if (!path.isEmpty()) {
            candidates << path << "/usr" + path;
        }
    }
    QMap<QString, QString> owners;
    for (const QString& line : output("dpkg", QStringList{"-S"} + candidates).split('\n')) {
        const qsizetype at = line.indexOf(": /");
        if (at > 0) {
            owners[line.mid(at + 2)] = line.left(at).section(':', 0, 0).trimmed();
        }
    }
    QStringList packages;
    for (const QString& library : needed) {
        const QString path = paths.value(library);
        const QString owner = owners.value(path, owners.value("/usr" + path));
        EXPECT_FALSE(owner.isEmpty()) << library.toStdString();
        packages << owner;
    }
    packages.removeDuplicates();
    return packages;
}

TEST(LicencesScreenTest, ThePackagedListNamesEveryPackageTheAppLinksAndHasEveryTextItNames) {
    const auto entries = LicenceEntry::load(ResourceBundle::main());
    QStringList ids;
    for (const auto& one : entries) {
        ids << one.id;
        EXPECT_FALSE(one.files.isEmpty()) << one.id.toStdString();
        for (const QString& file : one.files) {
            EXPECT_TRUE(ResourceBundle::main().path(file))
                << one.id.toStdString() << ": " << file.toStdString();
        }
        EXPECT_FALSE(one.text(ResourceBundle::main()).isEmpty()) << one.id.toStdString();
    }
    const QStringList linked = linkedPackages(ORVI_APP_BINARY);
    EXPECT_GT(linked.size(), 10);
    // The compiler's runtimes, GCC's sanitizers among them in a sanitized build, are not listed.
    const QStringList runtimes{"libc6", "libstdc++6", "libgcc-s1", "libasan8", "libubsan1"};
    for (const QString& package : linked) {
        if (!runtimes.contains(package)) {
            EXPECT_TRUE(ids.contains(package)) << package.toStdString();
        }
    }
    EXPECT_TRUE(ids.contains("nlohmann-json3-dev"));
    EXPECT_TRUE(ids.contains("lucide-static"));
    EXPECT_TRUE(ids.contains("font-nunito"));
}

} // namespace
