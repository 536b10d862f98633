// The program's icon: every drawn size, from the icon theme when it holds the
// icon and from the program itself when it does not.

#include "shell/programicon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestProgramIcon : public QObject
{
    Q_OBJECT

    static QList<int> sizesOf(const QIcon &icon)
    {
        QList<int> sizes;
        for (const QSize &s : icon.availableSizes()) {
            if (s.width() == s.height() && !sizes.contains(s.width()))
                sizes << s.width();
        }
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }

private Q_SLOTS:
    void builtInWhenNoThemeHasIt()
    {
        QTemporaryDir empty;
        QIcon::setThemeSearchPaths({empty.path()});
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(sizesOf(icon), (QList<int>{16, 24, 32, 48, 64, 128, 256}));
        QCOMPARE(sizesOf(icon), programIconSizes());
        for (const int size : programIconSizes()) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // Transparent corners around an opaque middle: a drawn icon, not a blank.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        }
    }

    void fromTheThemeWhenInstalled()
    {
        // An installed icon theme holding a single size of it.
        QTemporaryDir icons;
        const QString apps = icons.filePath("hicolor/48x48/apps");
        QVERIFY(QDir().mkpath(apps));
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(apps + "/" + desktopEntryName() + ".png"));
        QFile index(icons.filePath("hicolor/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        QIcon::setThemeSearchPaths({icons.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));

        const QIcon icon = programIcon();
        QCOMPARE(sizesOf(icon), QList<int>{48});
        QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().pixel(24, 24), QColor(Qt::red).rgba());
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
