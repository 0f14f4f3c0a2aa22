// Save faults as the player meets them: the save when the main window closes and the save
// of "Löschen" in the statistics window each tell the player in a German message box that
// names the file and the reason, keep the old file byte for byte, leave no temporary file
// behind, and the next save succeeds once the fault is gone.
#include "stoerung.h"

#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"
#include "tests/stuetze/testdateien.h"

#include "stats/datei/statistikformat.h"
#include "stats/fenster/frm_statistik.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <tuple>

Q_DECLARE_METATYPE(Stoerung)

namespace {

struct Meldung {
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    QString text;
};

// What the folder held right after one save.
struct Stand {
    QByteArray inhalt; // of the old file's place
    QStringList eintraege;
};

// Plays the player while the windows run their own loops: answers every message box and
// keeps what it said, and in the statistics window runs the given steps one per look, then
// leaves it with "OK". Another window, or one left open, is closed after a few seconds, so a
// missing answer cannot hang.
class Spieler {
  public:
    using Schritt = std::function<void(QDialog& statistik)>;

    void schritte(std::deque<Schritt> liste) { schritte_ = std::move(liste); }
    bool fertig() const { return schritte_.empty(); }
    const QString& bericht() const { return antwort_.bericht(); }

    QList<Meldung> meldungen;

  private:
    bool antworten(QWidget& oben) {
        if (auto* box = qobject_cast<QMessageBox*>(&oben)) {
            meldungen.append({box->icon(), box->text()});
            box->button(QMessageBox::Ok)->click();
            return true;
        }
        auto* statistik = dynamic_cast<frm_Statistik*>(&oben);
        if (!statistik)
            return false;
        if (schritte_.empty()) {
            statistik->findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
            return true;
        }
        const Schritt schritt = std::move(schritte_.front());
        schritte_.pop_front();
        schritt(*statistik);
        return true;
    }

    std::deque<Schritt> schritte_;
    Modalantwort antwort_{[this](QWidget& oben) { return antworten(oben); },
                          Modalantwort::Anzahl::alle, std::chrono::seconds{10},
                          std::chrono::milliseconds{5}};
};

} // namespace

class TestSpeicherfehlerFenster : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void speicherfehler_im_fenster_data();
    void speicherfehler_im_fenster();

  private:
    QString pfad() const { return QString::fromStdString(tisch_->pfad().string()); }
    frm_Dorvak& sitzung_beginnen();
    Stand stand() const;

    std::unique_ptr<Spieltisch> tisch_;
    std::unique_ptr<Spieler> spieler_;
};

void TestSpeicherfehlerFenster::init() {
    tisch_ = std::make_unique<Spieltisch>();
    spieler_ = std::make_unique<Spieler>();
}

void TestSpeicherfehlerFenster::cleanup() {
    tisch_.reset();
    spieler_.reset();
}

// A new session on the folder. A file that cannot be read is told once the window shows;
// that message is answered, and only what follows is kept.
frm_Dorvak& TestSpeicherfehlerFenster::sitzung_beginnen() {
    spieler_->meldungen.clear();
    frm_Dorvak& fenster = tisch_->oeffnen();
    if (tisch_->statistik->ladebericht().etwas_zu_sagen() &&
        !QTest::qWaitFor([this] { return !spieler_->meldungen.isEmpty(); }, 10000))
        qWarning("die Meldung, dass die Datei nicht zu lesen war, kam nicht");
    spieler_->meldungen.clear();
    return fenster;
}

Stand TestSpeicherfehlerFenster::stand() const {
    return {inhalt_von(QFileInfo(pfad()).isDir() ? pfad() + "/inhalt" : pfad()),
            eintraege(tisch_->ordner.path())};
}

void TestSpeicherfehlerFenster::speicherfehler_im_fenster_data() {
    QTest::addColumn<QString>("ort"); // "Ende": the main window closes; "Löschen"
    QTest::addColumn<Stoerung>("stoerung");
    QTest::addColumn<bool>("verzeichnis_im_weg");
    QTest::addColumn<QString>("grund");

    using enum Aufruf;
    for (const char* ort : {"Ende", "Löschen"}) {
        for (const auto& [name, fehler, grund] :
             {std::tuple{"ENOSPC", ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei"},
              {"EIO", EIO, "Ein-/Ausgabefehler"},
              {"EDQUOT", EDQUOT, "Das Speicherkontingent ist erschöpft"}}) {
            QTest::addRow("%s: write %s einmal", ort, name)
                << ort << Stoerung{write, fehler, 1} << false << grund;
            QTest::addRow("%s: write %s anhaltend", ort, name)
                << ort << Stoerung{write, fehler, immer} << false << grund;
        }
        // A folder that refuses new files is no failure while the file is writable: that
        // case is rewritten in place and tested with the store.
        QTest::addRow("%s: temporäre Datei nicht anlegbar", ort)
            << ort << Stoerung{mkostemp, ENOSPC, immer} << false
            << QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei");
        QTest::addRow("%s: rename scheitert", ort)
            << ort << Stoerung{rename, EIO, immer} << false << QStringLiteral("Ein-/Ausgabefehler");
        QTest::addRow("%s: Verzeichnis an Stelle der Datei", ort)
            << ort << Stoerung{} << true << QStringLiteral("An ihrer Stelle steht ein Verzeichnis");
    }
}

void TestSpeicherfehlerFenster::speicherfehler_im_fenster() {
    QFETCH(QString, ort);
    QFETCH(Stoerung, stoerung);
    QFETCH(bool, verzeichnis_im_weg);
    QFETCH(QString, grund);

    // A file as the game writes it, but with a total the next save corrects, so that any
    // rewrite shows in its bytes.
    const QByteArray alt = "3\r\n1\r\n0\r\n9\r\n";
    const Angelegt angelegt =
        eintrag_anlegen(tisch_->pfad(), verzeichnis_im_weg ? Eintrag::verzeichnis(alt.toStdString())
                                                           : Eintrag::datei(alt.toStdString()));
    QVERIFY2(angelegt, angelegt.fehler.c_str());
    const Stand vorher = stand();
    const Meldung erwartet{
        ort == "Ende" ? QMessageBox::Critical : QMessageBox::Warning,
        QStringLiteral("Die Statistik konnte nicht in der Datei „Dorvak_.dat“ im Ordner „%1“ "
                       "gespeichert werden: %2.")
            .arg(tisch_->ordner.path(), grund)};
    // A lasting fault fails every save while it lasts, not only the first.
    const int versuche = stoerung.anzahl == immer || verzeichnis_im_weg ? 2 : 1;

    StoerungScharf scharf(stoerung);
    const auto behoben = [&] {
        scharf.aufheben();
        if (verzeichnis_im_weg && !QDir(pfad()).removeRecursively())
            qWarning("the directory in the file's place stays");
    };
    const QStringList nur_die_datei{QStringLiteral("Dorvak_.dat")};

    if (ort == "Ende") {
        for (int versuch = 1; versuch <= versuche; ++versuch) {
            frm_Dorvak& fenster = sitzung_beginnen();
            if (!verzeichnis_im_weg)
                QCOMPARE(fenster.zaehler(), (Spielstatistik{3, 1, 0, 9}));
            // Something for the end to save, which a start and an end alone do not have: the
            // total a statistics window made the sum, or, where the start read nothing, a game.
            if (verzeichnis_im_weg)
                tisch_->statistik->partie_zaehlen(Ergebnis::gewonnen);
            else
                tisch_->statistik->gesamt_angleichen();
            fenster.close();
            QVERIFY(!fenster.isVisible());
            QCOMPARE(spieler_->meldungen.size(), 1);
            QCOMPARE(spieler_->meldungen[0].text, erwartet.text);
            QCOMPARE(spieler_->meldungen[0].symbol, erwartet.symbol);
            const Stand danach = stand();
            QCOMPARE(danach.inhalt, vorher.inhalt);
            QCOMPARE(danach.eintraege, vorher.eintraege);
        }
        behoben();
        frm_Dorvak& fenster = sitzung_beginnen();
        tisch_->statistik->gesamt_angleichen();
        fenster.close();
        QCOMPARE(spieler_->meldungen.size(), 0);
        QVERIFY2(spieler_->bericht().isEmpty(), qPrintable(spieler_->bericht()));
        QCOMPARE(inhalt_von(pfad()), QByteArray::fromStdString(statistik_text(fenster.zaehler())));
        QCOMPARE(eintraege(tisch_->ordner.path()), nur_die_datei);
        return;
    }

    frm_Dorvak& fenster = sitzung_beginnen();
    QList<Stand> staende;
    const auto loeschen = [&](QDialog& statistik) {
        statistik.findChild<QPushButton*>(QStringLiteral("cmd_loeschen"))->click();
        staende.append(stand());
    };
    std::deque<Spieler::Schritt> schritte(versuche, loeschen);
    schritte.push_back([&](QDialog&) { behoben(); });
    schritte.push_back(loeschen);
    spieler_->schritte(std::move(schritte));
    fenster.findChild<QAction*>(QStringLiteral("mnu_Statistik"))->trigger();

    QVERIFY(spieler_->fertig());
    QVERIFY2(spieler_->bericht().isEmpty(), qPrintable(spieler_->bericht()));
    QCOMPARE(spieler_->meldungen.size(), versuche);
    for (const Meldung& meldung : std::as_const(spieler_->meldungen)) {
        QCOMPARE(meldung.text, erwartet.text);
        QCOMPARE(meldung.symbol, erwartet.symbol);
    }
    QCOMPARE(staende.size(), versuche + 1);
    for (int versuch = 0; versuch < versuche; ++versuch) {
        QCOMPARE(staende[versuch].inhalt, vorher.inhalt);
        QCOMPARE(staende[versuch].eintraege, vorher.eintraege);
    }
    QCOMPARE(staende.back().inhalt, QByteArray("0\r\n0\r\n0\r\n0\r\n"));
    QCOMPARE(staende.back().eintraege, nur_die_datei);
}

QTEST_MAIN(TestSpeicherfehlerFenster)
#include "test_speicherfehler_fenster.moc"
