// The rules page and the dice page: the shape of their texts, how they print, what a screen
// reader meets of them, and that they open modally and are gone once closed.
#include "tests/stuetze/modal.h"

#include "info_pages/infoseiten.h"
#include "info_pages/seitentexte.h"

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

bool hat_dunkle_pixel(const QImage& bild, const QRect& bereich) {
    for (int y = bereich.top(); y <= bereich.bottom(); ++y)
        for (int x = bereich.left(); x <= bereich.right(); ++x)
            if (qGray(bild.pixel(x, y)) < 100)
                return true;
    return false;
}

// The nine closing lines: three text lines, a blank, three text lines, a blank, one text line.
QStringList schlussblock(const QStringList& zeilen) {
    return zeilen.mid(zeilen.size() - 10, 9);
}

using Zeigen = std::function<void(QWidget*)>;

// The rules page, or else the dice page.
std::unique_ptr<Infoseite> seite_laden(bool regeln) {
    if (regeln)
        return std::make_unique<frm_Regeln>(nullptr);
    return std::make_unique<frm_GSW>(nullptr);
}

} // namespace

class TestInfoseiten : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void zeilen_data();
    void zeilen();
    void schlussblock_gleich();
    void malen_data();
    void malen();
    void jede_zeile_passt_data();
    void jede_zeile_passt();
    void vorlesen_data();
    void vorlesen();
    void zeigen_data();
    void zeigen();
};

void TestInfoseiten::init() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestInfoseiten::zeilen_data() {
    QTest::addColumn<QStringList>("zeilen");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<int>("leerzeichen");
    QTest::addColumn<QString>("datum");

    QTest::newRow("frm_Regeln") << regeln_zeilen() << 32
                                << QStringLiteral("Spielregeln für das Spiel Dorvak") << 33
                                << QStringLiteral("Erfunden: 2.3.2009");
    QTest::newRow("frm_GSW") << gsw_zeilen() << 28 << QStringLiteral("Die Grolt'schen Würfel:")
                             << 43 << QStringLiteral("Erfunden 1975");
}

void TestInfoseiten::zeilen() {
    QFETCH(QStringList, zeilen);
    QFETCH(int, anzahl);
    QFETCH(QString, titel);
    QFETCH(int, leerzeichen);
    QFETCH(QString, datum);

    QCOMPARE(zeilen.size(), anzahl);
    QCOMPARE(zeilen.first(), QString());
    QCOMPARE(zeilen.last(), QString());
    QCOMPARE(zeilen[2], QString());

    const auto treffer =
        QRegularExpression(QStringLiteral("^(\\S.*?\\S)( {2,})(\\S.*)$")).match(zeilen[1]);
    QVERIFY2(treffer.hasMatch(), qPrintable(zeilen[1]));
    QCOMPARE(treffer.captured(1), titel);
    QCOMPARE(treffer.captured(2).size(), leerzeichen);
    QCOMPARE(treffer.captured(3), datum);

    const QStringList schluss = schlussblock(zeilen);
    QCOMPARE(zeilen[zeilen.size() - 11], QString()); // a blank line before the closing block
    for (int i = 0; i < schluss.size(); ++i)
        QVERIFY2(schluss[i].isEmpty() == (i == 3 || i == 7), qPrintable(QString::number(i)));
    // The page indents its lines; the text carries no margin of its own.
    for (const QString& zeile : zeilen)
        QVERIFY2(!zeile.startsWith(u' ') && !zeile.endsWith(u' '), qPrintable(zeile));
}

void TestInfoseiten::schlussblock_gleich() {
    const QStringList regeln = schlussblock(regeln_zeilen());
    const QStringList gsw = schlussblock(gsw_zeilen());
    QCOMPARE(regeln.mid(1), gsw.mid(1));

    const QStringList w1 = regeln[0].split(u' ');
    const QStringList w2 = gsw[0].split(u' ');
    QCOMPARE(w1.size(), w2.size());
    int verschieden = 0;
    for (int i = 0; i < w1.size(); ++i)
        if (w1[i] != w2[i]) {
            ++verschieden;
            QCOMPARE(w1[i].toLower(), w2[i].toLower());
        }
    QCOMPARE(verschieden, 1);
}

void TestInfoseiten::malen_data() {
    QTest::addColumn<bool>("regeln");
    QTest::addColumn<QSize>("twips");

    QTest::newRow("frm_Regeln") << true << QSize(7110, 6330);
    QTest::newRow("frm_GSW") << false << QSize(6585, 5640);
}

void TestInfoseiten::malen() {
    QFETCH(bool, regeln);
    QFETCH(QSize, twips);

    const std::unique_ptr<Infoseite> seite = seite_laden(regeln);
    const QStringList zeilen = regeln ? regeln_zeilen() : gsw_zeilen();
    QCOMPARE(seite->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(seite->size(), twips / 15);

    // Tall enough for every line, narrow enough to cut the long ones.
    seite->resize(seite->width(), seite->fontMetrics().lineSpacing() * (zeilen.size() + 1));
    seite->show();
    QVERIFY(QTest::qWaitForWindowExposed(seite.get()));
    const QImage bild = seite->grab().toImage();
    const qreal verhaeltnis = bild.devicePixelRatio();
    const auto geraet = [&](int logisch) { return qRound(logisch * verhaeltnis); };

    QCOMPARE(bild.pixelColor(bild.width() - 1, bild.height() - 1), QColor(255, 255, 0));
    const int abstand = seite->fontMetrics().lineSpacing();
    QVERIFY(!hat_dunkle_pixel(bild, QRect(0, 0, geraet(seite->einzug()) - 1, bild.height())));
    // Each line in its own band, from the top: ink in the band's middle half exactly where
    // the line has text.
    for (int i = 0; i < zeilen.size(); ++i) {
        const QRect mitte(0, geraet(i * abstand + abstand / 4), bild.width(), geraet(abstand / 2));
        QVERIFY2(hat_dunkle_pixel(bild, mitte) == !zeilen[i].isEmpty(),
                 qPrintable(QStringLiteral("Zeile %1: %2").arg(i + 1).arg(zeilen[i])));
    }
}

void TestInfoseiten::jede_zeile_passt_data() {
    malen_data();
}

// At the size a page opens with, every line fits its width whole, measured in the font the
// page really resolves to on this desktop.
void TestInfoseiten::jede_zeile_passt() {
    QFETCH(bool, regeln);
    const std::unique_ptr<Infoseite> seite = seite_laden(regeln);
    seite->show();
    QVERIFY(QTest::qWaitForWindowExposed(seite.get()));
    const QFontInfo aufgeloest(seite->font());
    qInfo("%s: %s, %.2f pt", QTest::currentDataTag(), qPrintable(aufgeloest.family()),
          aufgeloest.pointSizeF());
    const QFontMetricsF masse(seite->font());
    for (const QString& zeile : regeln ? regeln_zeilen() : gsw_zeilen())
        QVERIFY2(seite->einzug() + masse.horizontalAdvance(zeile) <= seite->width(),
                 qPrintable(zeile));
}

void TestInfoseiten::vorlesen_data() {
    malen_data();
}

// A screen reader meets each printed line as a static text named by it, in order, at the
// place where its ink is; blank lines are not there. One line spacing short, the page leaves
// its last line below the window's edge, unprinted.
void TestInfoseiten::vorlesen() {
    QFETCH(bool, regeln);
    const std::unique_ptr<Infoseite> seite = seite_laden(regeln);
    QStringList gedruckt = regeln ? regeln_zeilen() : gsw_zeilen();
    gedruckt.removeAll(QString());
    const int abstand = seite->fontMetrics().lineSpacing();
    // The last line that is not blank is the last but one of the page.
    const int zeilen = static_cast<int>((regeln ? regeln_zeilen() : gsw_zeilen()).size());
    seite->resize(seite->width(), abstand * (zeilen - 2));
    seite->show();
    QVERIFY(QTest::qWaitForWindowExposed(seite.get()));
    const QImage bild = seite->grab().toImage();
    const qreal verhaeltnis = bild.devicePixelRatio();

    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(seite.get());
    QVERIFY(zugang);
    QCOMPARE(zugang->role(), QAccessible::Dialog);
    QCOMPARE(zugang->text(QAccessible::Name), QStringLiteral("Form1"));
    QStringList gelesen;
    int oben = -1;
    for (int i = 0; i < zugang->childCount(); ++i) {
        QAccessibleInterface* zeile = zugang->child(i);
        QVERIFY(zeile && zeile->isValid());
        QCOMPARE(zeile->role(), QAccessible::StaticText);
        QCOMPARE(zeile->parent(), zugang);
        QCOMPARE(zugang->indexOfChild(zeile), i);
        const QString name = zeile->text(QAccessible::Name);
        gelesen << name;
        const QRect ort(seite->mapFromGlobal(zeile->rect().topLeft()), zeile->rect().size());
        QVERIFY2(ort.top() > oben, qPrintable(name));
        oben = ort.top();
        // Only the last lies below the window's edge.
        const bool letzte = i == zugang->childCount() - 1;
        QCOMPARE(ort.top() >= seite->height(), letzte);
        if (letzte)
            continue;
        // Ink in the middle half of the place, as the page prints it.
        const QRect mitte(qRound(ort.left() * verhaeltnis),
                          qRound((ort.top() + abstand / 4) * verhaeltnis),
                          qRound(ort.width() * verhaeltnis), qRound(abstand / 2 * verhaeltnis));
        QVERIFY2(hat_dunkle_pixel(bild, mitte), qPrintable(name));
    }
    QCOMPARE(gelesen, gedruckt);
}

void TestInfoseiten::zeigen_data() {
    QTest::addColumn<Zeigen>("zeigen");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<std::function<void(QDialog*)>>("schliessen");

    const std::function<void(QDialog*)> schliessfeld = [](QDialog* d) { d->close(); };
    const std::function<void(QDialog*)> escape = [](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
    };
    const std::function<void(QDialog*)> loeschen = [](QDialog* d) { delete d; };
    for (const auto& [name, zeigen, twips] :
         {std::tuple{"frm_Regeln", Zeigen(regeln_zeigen), QSize(7110, 6330)},
          std::tuple{"frm_GSW", Zeigen(gsw_zeigen), QSize(6585, 5640)}}) {
        QTest::addRow("%s Schließfeld", name) << zeigen << twips << schliessfeld;
        QTest::addRow("%s Escape", name) << zeigen << twips << escape;
        QTest::addRow("%s von außen gelöscht", name) << zeigen << twips << loeschen;
    }
}

void TestInfoseiten::zeigen() {
    QFETCH(Zeigen, zeigen);
    QFETCH(QSize, twips);
    QFETCH(std::function<void(QDialog*)>, schliessen);

    QWidget haupt;
    haupt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&haupt));
    QPointer<QDialog> seite;
    QSize groesse;
    QWidget* eltern = nullptr;
    const QString bericht =
        modal_bedienen([&] { zeigen(&haupt); }, fuer<QDialog>([&](QDialog& modal) {
                           seite = &modal;
                           groesse = modal.size();
                           eltern = modal.parentWidget();
                           schliessen(&modal);
                       }));

    QCOMPARE(bericht, QString());
    QCOMPARE(eltern, &haupt);
    QCOMPARE(groesse, twips / 15);
    QTRY_VERIFY(seite.isNull()); // unloaded once closed
    QVERIFY(haupt.findChildren<QDialog*>().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestInfoseiten)
#include "test_infoseiten.moc"
