// What the application adds to its windows: Qt's own texts in German whatever the user's
// language (the context menu of a text box, the buttons of message boxes), and the icon.
#include "app/qt_deutsch.h"
#include "app/symbol.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestAnwendung : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void kontextmenue_data();
    void kontextmenue();
    void meldungsknoepfe_data();
    void meldungsknoepfe();
    void symbol_data();
    void symbol();

  private:
    void sprache_setzen();
};

void TestAnwendung::initTestCase() {
    QVERIFY2(qt_texte_auf_deutsch(*QCoreApplication::instance()),
             "Qt's German translation is missing (qt6-translations-l10n)");
}

void TestAnwendung::cleanup() {
    QLocale::setDefault(QLocale::system());
}

// The user's language comes from the data row: the translation must not depend on it.
void TestAnwendung::sprache_setzen() {
    QFETCH(QString, sprache);
    QLocale::setDefault(QLocale(sprache));
}

void TestAnwendung::kontextmenue_data() {
    QTest::addColumn<QString>("sprache");
    QTest::newRow("C") << "C";
    QTest::newRow("Englisch") << "en_US";
    QTest::newRow("Französisch") << "fr_FR";
}

void TestAnwendung::kontextmenue() {
    sprache_setzen();
    QLineEdit feld(QStringLiteral("40"));
    const std::unique_ptr<QMenu> menue(feld.createStandardContextMenu());
    QStringList eintraege;
    QString rueckgaengig_taste;
    for (const QAction* eintrag : menue->actions()) {
        if (eintrag->isSeparator())
            continue;
        // "&Rückgängig\tStrg+Z": the entry, then its key.
        const QStringList teile = eintrag->text().split(u'\t');
        eintraege << teile.first();
        if (teile.first() == QStringLiteral("&Rückgängig") && teile.size() > 1)
            rueckgaengig_taste = teile.last();
    }
    QVERIFY2(eintraege.contains(QStringLiteral("&Rückgängig")), qPrintable(eintraege.join(", ")));
    QVERIFY2(eintraege.contains(QStringLiteral("&Kopieren")), qPrintable(eintraege.join(", ")));
    QCOMPARE(rueckgaengig_taste, QStringLiteral("Strg+Z"));
    for (const char* englisch :
         {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        QVERIFY2(!eintraege.contains(QLatin1String(englisch)), englisch);
}

void TestAnwendung::meldungsknoepfe_data() {
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<int>("knopf");
    QTest::addColumn<QString>("text");
    QTest::newRow("Abbrechen") << "en_US" << int(QMessageBox::Cancel) << "Abbrechen";
    QTest::newRow("Ja") << "C" << int(QMessageBox::Yes) << "&Ja";
    QTest::newRow("Nein") << "fr_FR" << int(QMessageBox::No) << "&Nein";
    QTest::newRow("Schließen") << "C" << int(QMessageBox::Close) << "Schließen";
}

void TestAnwendung::meldungsknoepfe() {
    sprache_setzen();
    QFETCH(int, knopf);
    QFETCH(QString, text);
    QMessageBox meldung(QMessageBox::Warning, QStringLiteral("Dorvak"), QStringLiteral("Text"),
                        QMessageBox::StandardButton(knopf));
    QCOMPARE(meldung.button(QMessageBox::StandardButton(knopf))->text(), text);
}

void TestAnwendung::symbol_data() {
    QTest::addColumn<int>("groesse");
    for (const int groesse : {16, 24, 32, 48, 64})
        QTest::addRow("%d px", groesse) << groesse;
}

// Every size a window system asks for comes as a bitmap of its own: the emblem's purple on
// the main window's green, the green in the middle of the circle.
void TestAnwendung::symbol() {
    QFETCH(int, groesse);
    const QIcon symbol = dorvak_symbol();
    QVERIFY(symbol.availableSizes().contains(QSize(groesse, groesse)));
    const QImage bild = symbol.pixmap(QSize(groesse, groesse)).toImage();
    QCOMPARE(bild.size(), QSize(groesse, groesse));
    int emblempunkte = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            emblempunkte += c.red() > 60 && c.blue() > 60 && c.green() < 100;
        }
    QVERIFY2(emblempunkte > groesse / 2, qPrintable(QString::number(emblempunkte)));
    QCOMPARE(bild.pixelColor(bild.width() / 2, bild.height() / 2), QColor(0, 192, 0));
}

QTEST_MAIN(TestAnwendung)
#include "test_anwendung.moc"
