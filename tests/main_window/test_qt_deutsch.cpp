// Qt's own texts in German whatever the user's language, loaded as the program loads them:
// the context menu of a text box and the buttons of message boxes.
#include "main_window/qt_deutsch.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each data row sets the default locale through sprache_setzen before the widgets are built, and
// cleanup puts the system locale back, so one row's language never carries over to the next.
class TestQtDeutsch : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void kontextmenue_data();
    void kontextmenue();
    void meldungsknoepfe_data();
    void meldungsknoepfe();

  private:
    void sprache_setzen();
};

void TestQtDeutsch::initTestCase() {
    // The translation is installed once on the application before any row runs, and a failure here
    // stops the whole test case, since every later check expects German texts.
    QVERIFY2(qt_texte_auf_deutsch(*QCoreApplication::instance()),
             "Qt's German translation is missing (qt6-translations-l10n)");
}

void TestQtDeutsch::cleanup() {
    QLocale::setDefault(QLocale::system());
}

// The user's language comes from the data row: the translation must not depend on it.
void TestQtDeutsch::sprache_setzen() {
    // This must be called from a test function whose data table has a "sprache" column, as both
    // data functions here declare.
    QFETCH(QString, sprache);
    QLocale::setDefault(QLocale(sprache));
}

void TestQtDeutsch::kontextmenue_data() {
    QTest::addColumn<QString>("sprache");
    QTest::newRow("C") << "C";
    QTest::newRow("Englisch") << "en_US";
    QTest::newRow("Französisch") << "fr_FR";
}

void TestQtDeutsch::kontextmenue() {
    sprache_setzen();
    QLineEdit feld(QStringLiteral("40"));
    // createStandardContextMenu hands the new menu to the caller, so the unique_ptr deletes it
    // when the row ends.
    const std::unique_ptr<QMenu> menue(feld.createStandardContextMenu());
    QStringList eintraege;
    QString rueckgaengig_taste;
    for (const QAction* eintrag : menue->actions()) {
        if (eintrag->isSeparator())
            continue;
        // "&Rückgängig\tStrg+Z": the entry, then its key.
        const QStringList teile = eintrag->text().split(u'\t');
        eintraege << teile.first();
        // Entries without a shortcut split into one part only, hence the size check before taking
        // the key.
        if (teile.first() == QStringLiteral("&Rückgängig") && teile.size() > 1)
            rueckgaengig_taste = teile.last();
    }
    QVERIFY2(eintraege.contains(QStringLiteral("&Rückgängig")), qPrintable(eintraege.join(", ")));
    QVERIFY2(eintraege.contains(QStringLiteral("&Kopieren")), qPrintable(eintraege.join(", ")));
    QCOMPARE(rueckgaengig_taste, QStringLiteral("Strg+Z"));
    // The English texts must also be absent, so a menu that mixes both languages still fails.
    for (const char* englisch :
         {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        QVERIFY2(!eintraege.contains(QLatin1String(englisch)), englisch);
}

void TestQtDeutsch::meldungsknoepfe_data() {
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<int>("knopf");
    QTest::addColumn<QString>("text");
    // The expected texts keep the ampersand that marks the mnemonic, as in "&Ja".
    QTest::newRow("Abbrechen") << "en_US" << int(QMessageBox::Cancel) << "Abbrechen";
    QTest::newRow("Ja") << "C" << int(QMessageBox::Yes) << "&Ja";
    QTest::newRow("Nein") << "fr_FR" << int(QMessageBox::No) << "&Nein";
    QTest::newRow("Schließen") << "C" << int(QMessageBox::Close) << "Schließen";
}

void TestQtDeutsch::meldungsknoepfe() {
    sprache_setzen();
    QFETCH(int, knopf);
    QFETCH(QString, text);
    QMessageBox meldung(QMessageBox::Warning, QStringLiteral("Dorvak"), QStringLiteral("Text"),
                        QMessageBox::StandardButton(knopf));
    // The int from the row is cast back to a StandardButton, which is the only button the box was
    // given.
    QCOMPARE(meldung.button(QMessageBox::StandardButton(knopf))->text(), text);
}

QTEST_MAIN(TestQtDeutsch)
#include "test_qt_deutsch.moc"
