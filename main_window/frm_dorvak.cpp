#include "frm_dorvak.h"

#include "core/chancen.h"
#include "core/faktoren.h"

#include "fensterbasis/qfarbe.h"
#include "fensterbasis/twips.h"
#include "textfeld.h"
#include "zahlenfeld.h"
#include "zeichenflaeche.h"
#include "zeichnungen.h"

#include "fensterbasis/chancentexte.h"
#include "info_pages/infoseiten.h"
#include "stats/datei/statistikdatei.h"
#include "stats/fenster/dateimeldungen.h"
#include "stats/fenster/nachspeicherung.h"
#include "stats/fenster/statistikanzeige.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <map>

namespace {

QLineEdit* textfeld(QWidget* flaeche, const char* name, double links, Farbe farbe) {
    auto* feld = new Textfeld(qfarbe(farbe), flaeche);
    feld->setObjectName(QLatin1String(name));
    feld->setGeometry(px_geometrie(links, 5640, 495, 435));
    feld->setFont(fensterschrift(13.5, true));
    feld->setAlignment(Qt::AlignCenter);
    return feld;
}

QLabel* beschriftung(QWidget* flaeche, const char* name, const QRect& geometrie, Farbe textfarbe) {
    auto* label = new QLabel(flaeche);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometrie);
    label->setFont(fensterschrift(13.5, true));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette farben = label->palette();
    farben.setColor(QPalette::Window, qfarbe(hauptfensterfarbe));
    farben.setColor(QPalette::WindowText, qfarbe(textfarbe));
    label->setPalette(farben);
    return label;
}

// What a label is, for a screen reader, which reads its name: a label's name is its text,
// so a bare number would say nothing and a fixed name would hide every change.
QString wofuer(const QLabel* label) {
    static const std::map<QString, QString> namen{
        {QStringLiteral("lbl_gew"), QStringLiteral("Spielstand")},
        {QStringLiteral("lbl_Spieler"), QStringLiteral("Spieler")},
        {QStringLiteral("lbl_Wuerfel"), QStringLiteral("Würfel")},
        {QStringLiteral("lbl_w1"), QStringLiteral("Würfel 1")},
        {QStringLiteral("lbl_w2"), QStringLiteral("Würfel 2")},
        {QStringLiteral("lbl_w3"), QStringLiteral("Würfel 3")},
    };
    return namen.at(label->objectName());
}

// The label's text, and its name "<what it is>: <text>", renamed with every change so that
// a screen reader hears it.
void beschriften(QLabel* label, const QString& text) {
    const QString was = wofuer(label);
    const QString name = text.isEmpty() ? was : was + QStringLiteral(": ") + text;
    if (label->accessibleName() != name)
        label->setAccessibleName(name);
    label->setText(text);
}

// What a field's colour means, in the words a screen reader says, from its colour before and
// now. Red is the chosen number, or a field the roll claimed for the player once it comes
// after a flash; yellow is the flash before a field is claimed.
QString feldbedeutung(const QColor& bisher, Farbe farbe) {
    if (farbe == farbe_rot)
        return bisher == qfarbe(farbe_gelb) ? QStringLiteral("Spieler") : QStringLiteral("gewählt");
    if (farbe == farbe_gruen)
        return QStringLiteral("Würfel");
    if (farbe == farbe_gelb)
        return QStringLiteral("blinkt");
    return QStringLiteral("frei");
}

} // namespace

frm_Dorvak::frm_Dorvak(Zufallsquelle& quelle, Uhr& uhr, Statistikdatei& statistik, QWidget* eltern)
    : QMainWindow(eltern), statistik_(statistik),
      nachspeicherung_(std::make_unique<Nachspeicherung>(statistik)),
      spiel_(*this, quelle, uhr, statistik, QLocale().decimalPoint().toStdString()),
      statistikanzeige_(std::make_unique<Statistikanzeige>(*this, *nachspeicherung_)) {
    setObjectName(QStringLiteral("frm_Dorvak"));
    setWindowTitle(QStringLiteral("Dorvak"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    flaeche_ = new Zeichenflaeche(this);
    flaeche_->setFont(fensterschrift(8.25));
    flaeche_->setFixedSize(px_groesse(7695, 8355));
    setCentralWidget(flaeche_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    felder_anlegen(flaeche_);
    anzeigen_anlegen(flaeche_);
    menues_anlegen();

    spiel_.spiel_starten();
    QAccessible::installActivationObserver(this);
}

frm_Dorvak::~frm_Dorvak() {
    QAccessible::removeActivationObserver(this);
}

void frm_Dorvak::accessibilityActiveChanged(bool aktiv) {
    if (aktiv)
        chancen_vorlesen();
}

Spielstatistik frm_Dorvak::zaehler() const {
    return nachspeicherung_->anzeige();
}

void frm_Dorvak::felder_anlegen(QWidget* flaeche) {
    elemente_.cmd_Zahlenfelder = new QButtonGroup(this);
    elemente_.cmd_Zahlenfelder->setObjectName(QStringLiteral("cmd_Zahlenfelder"));
    elemente_.cmd_Zahlenfelder->setExclusive(false);
    for (int i = 0; i < anzahl_felder; ++i) {
        auto* feld = new Zahlenfeld(i, flaeche);
        feld->setGeometry(px_geometrie(1200 + 600 * (i % 9), 240 + 600 * (i / 9), 495, 495));
        elemente_.cmd_Zahlenfelder->addButton(feld, i);
        feld->installEventFilter(this);
        elemente_.felder[static_cast<std::size_t>(i)] = feld;
    }
    connect(elemente_.cmd_Zahlenfelder, &QButtonGroup::idClicked, this,
            [this](int i) { spiel_.feld_waehlen(i); });
}

void frm_Dorvak::anzeigen_anlegen(QWidget* flaeche) {
    elemente_.txt_ged_Zahl = textfeld(flaeche, "txt_ged_Zahl", 1200, rgb(255, 0, 0));
    elemente_.txt_Wurf_1 = textfeld(flaeche, "txt_Wurf_1", 1800, rgb(0, 128, 0));
    elemente_.txt_Wurf_2 = textfeld(flaeche, "txt_Wurf_2", 2400, rgb(0, 128, 0));
    elemente_.txt_ged_Zahl->setAccessibleName(QStringLiteral("Gewählte Zahl"));
    elemente_.txt_Wurf_1->setAccessibleName(QStringLiteral("Erste Würfelzahl"));
    elemente_.txt_Wurf_2->setAccessibleName(QStringLiteral("Zweite Würfelzahl"));

    elemente_.lbl_Spieler =
        beschriftung(flaeche, "lbl_Spieler", px_geometrie(3720, 5640, 855, 495), rgb(255, 0, 0));
    elemente_.lbl_Wuerfel =
        beschriftung(flaeche, "lbl_Wuerfel", px_geometrie(5160, 5640, 855, 495), rgb(128, 0, 0));
    elemente_.lbl_gew =
        beschriftung(flaeche, "lbl_gew", px_geometrie(3720, 6240, 2295, 495), rgb(0, 0, 255));
    const std::array<const char*, 3> namen{"lbl_w1", "lbl_w2", "lbl_w3"};
    for (std::size_t d = 0; d < elemente_.lbl_w.size(); ++d)
        elemente_.lbl_w[d] = beschriftung(
            flaeche, namen[d], px_geometrie(1200 + 480 * static_cast<double>(d), 7320, 375, 375),
            rgb(0, 0, 0));
    for (QLabel* label : {elemente_.lbl_Spieler, elemente_.lbl_Wuerfel, elemente_.lbl_gew,
                          elemente_.lbl_w[0], elemente_.lbl_w[1], elemente_.lbl_w[2]})
        beschriften(label, {});

    elemente_.cmd_wuerfeln = new QPushButton(QStringLiteral("Würfeln"), flaeche);
    elemente_.cmd_wuerfeln->setObjectName(QStringLiteral("cmd_wuerfeln"));
    elemente_.cmd_wuerfeln->setGeometry(px_geometrie(1200, 6240, 1695, 495));
    connect(elemente_.cmd_wuerfeln, &QPushButton::clicked, this, &frm_Dorvak::wuerfeln);

    // Return and the keypad's Enter roll from anywhere in the window, as a click does; held
    // down, they roll once.
    for (const QKeySequence& taste : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* kurzwahl = new QShortcut(taste, this, elemente_.cmd_wuerfeln, &QAbstractButton::click,
                                       Qt::WindowShortcut);
        kurzwahl->setAutoRepeat(false);
    }
}

void frm_Dorvak::menues_anlegen() {
    QMenu* mnu_Spiel = menuBar()->addMenu(QStringLiteral("&Spiel"));
    mnu_Spiel->setObjectName(QStringLiteral("mnu_Spiel"));
    QAction* mnu_exit = mnu_Spiel->addAction(QStringLiteral("&beenden"));
    mnu_exit->setObjectName(QStringLiteral("mnu_exit"));
    connect(mnu_exit, &QAction::triggered, this, &QWidget::close);

    const auto befehl = [this](const QString& text, const char* name, auto ziel) {
        auto* aktion = new QAction(text, this);
        aktion->setObjectName(QLatin1String(name));
        menuBar()->addAction(aktion);
        connect(aktion, &QAction::triggered, this, ziel);
    };
    // From the menu the window shows what the file holds now, with the games other copies
    // of the game saved meanwhile.
    befehl(QStringLiteral("S&tatistik"), "mnu_Statistik", [this] {
        nachspeicherung_->auffrischen();
        dateibefund_melden();
        statistikanzeige_->zeigen();
    });
    befehl(QStringLiteral("&Regeln"), "mnu_Regeln", [this] { regeln_zeigen(this); });
    befehl(QStringLiteral("&Grolt'sche Würfel"), "mnu_GroltWuerfel", [this] { gsw_zeigen(this); });

    QMenu* mnu_Optionen = menuBar()->addMenu(QStringLiteral("&Optionen"));
    mnu_Optionen->setObjectName(QStringLiteral("mnu_Optionen"));
    elemente_.mnu_Optionen = new QActionGroup(this);
    elemente_.mnu_Optionen->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int k = 1; k <= anzahl_faktoren; ++k) {
        const int zehntel = 9 + k;
        QAction* eintrag = mnu_Optionen->addAction(
            QStringLiteral("Faktor &%1 = %2.%3").arg(k).arg(zehntel / 10).arg(zehntel % 10));
        eintrag->setObjectName(QStringLiteral("mnu_F%1").arg(k));
        eintrag->setCheckable(true);
        eintrag->setChecked(k == faktor_anfang);
        elemente_.mnu_Optionen->addAction(eintrag);
        connect(eintrag, &QAction::triggered, this, [this, k] { faktor_waehlen(k); });
    }
}

void frm_Dorvak::faktor_waehlen(int k) {
    spiel_.faktor_setzen(faktor_von(k));
    elemente_.mnu_Optionen->actions().at(k - 1)->setChecked(true);
    faktor_eintrag_ = k;
    chancen_.reset();
    if (QAccessible::isActive())
        chancen_vorlesen();
}

// Flagged by the window itself around its call into the game: a roll may run its own
// nested events, and a click that comes meanwhile is ignored by the game but passes here.
void frm_Dorvak::wuerfeln() {
    QToolTip::hideText();
    const bool schon = std::exchange(wuerfelt_, true);
    spiel_.wurf_ausfuehren();
    wuerfelt_ = schon;
}

// "Feld 71 bei Faktor 1,9: gewonnen 59,95 %, remis 1,47 %, verloren 38,58 %", with the
// locale's separator. Counted when first asked for a factor, never at the start.
QString frm_Dorvak::chancentext(int feld) {
    if (!chancen_) {
        chancen_.emplace();
        for (int f = 0; f < anzahl_felder; ++f)
            (*chancen_)[static_cast<std::size_t>(f)] = chancen(f, faktor_von(faktor_eintrag_));
    }
    const QLocale sprache;
    const Chancen& c = (*chancen_)[static_cast<std::size_t>(feld)];
    return QStringLiteral("Feld %1 bei Faktor %2: gewonnen %3 %, remis %4 %, verloren %5 %")
        .arg(feld)
        .arg(faktortext(faktor_eintrag_, sprache), prozent_der_ausgaenge(c.gewonnen, sprache),
             prozent_der_ausgaenge(c.remis, sprache), prozent_der_ausgaenge(c.verloren, sprache));
}

// A screen reader reads the odds after a field's state.
void frm_Dorvak::chancen_vorlesen() {
    for (int i = 0; i < anzahl_felder; ++i)
        elemente_.felder[static_cast<std::size_t>(i)]->zusatz_setzen(chancentext(i));
}

void frm_Dorvak::feld_faerben(int i, Farbe farbe) {
    Zahlenfeld& feld = *elemente_.felder.at(static_cast<std::size_t>(i));
    feld.farbe_setzen(qfarbe(farbe), feldbedeutung(feld.farbe(), farbe));
    // With a screen reader listening the odds are read too (and counted once one comes);
    // without one they are counted only when a tooltip asks.
    if (QAccessible::isActive() && feld.zusatz().isEmpty())
        feld.zusatz_setzen(chancentext(i));
}

void frm_Dorvak::anzeige_setzen(Anzeige element, std::string_view text) {
    const QString inhalt = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    switch (element) {
    case Anzeige::txt_ged_Zahl:
        elemente_.txt_ged_Zahl->setText(inhalt);
        break;
    case Anzeige::txt_Wurf_1:
        elemente_.txt_Wurf_1->setText(inhalt);
        break;
    case Anzeige::txt_Wurf_2:
        elemente_.txt_Wurf_2->setText(inhalt);
        break;
    case Anzeige::lbl_gew:
        beschriften(elemente_.lbl_gew, inhalt);
        break;
    case Anzeige::lbl_Spieler:
        beschriften(elemente_.lbl_Spieler, inhalt);
        break;
    case Anzeige::lbl_Wuerfel:
        beschriften(elemente_.lbl_Wuerfel, inhalt);
        break;
    }
}

bool frm_Dorvak::ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) {
    // No ExcludeUserInputEvents: the menus must work while fields flash, and one of them may
    // end the program meanwhile.
    QCoreApplication::processEvents();
    if (endet_ || hoechstens <= std::chrono::nanoseconds::zero())
        return !endet_;
    // processEvents with a time limit returns as soon as nothing is pending, so waiting
    // with it would spin; a loop sleeps until its timer or an event wakes it.
    QEventLoop warten;
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(hoechstens), Qt::PreciseTimer,
                       &warten, &QEventLoop::quit);
    // Once the application quits, every new loop returns -1 at once: the program is
    // ending and the roll must stop instead of racing through its fields.
    return warten.exec() == 0 && !endet_;
}

// The old faces need no erasing: the surface draws the new ones on the back colour, which
// is exactly what erasing leaves.
void frm_Dorvak::wuerfel_anzeigen(const Augen& /*alt*/, const Augen& neu) {
    flaeche_->wuerfel_anzeigen(neu);
    for (std::size_t d = 0; d < elemente_.lbl_w.size(); ++d) {
        QPalette farben = elemente_.lbl_w[d]->palette();
        farben.setColor(QPalette::WindowText, qfarbe(wuerfelplaetze[d].farbe));
        elemente_.lbl_w[d]->setPalette(farben);
        beschriften(elemente_.lbl_w[d], QString::number(neu[d]));
    }
}

void frm_Dorvak::statistik_zeigen() {
    // The roll has ended and the displays show it. A screen reader speaks a window that takes
    // the focus with its description, and stops whatever it said before: so the statistics
    // window, which the roll opens, carries the result and the dice.
    const QString ansage = QAccessible::isActive() ? wurfansage() : QString();
    // The game was saved as it was counted.
    dateibefund_melden();
    // A lock held elsewhere delays the save, never the window: it is tried again later.
    nachspeicherung_->anstossen();
    statistikanzeige_->zeigen(ansage);
}

void frm_Dorvak::dateibefund_melden() {
    // The first save that fails after one that worked is told, since a crash from now on
    // would cost the games since then.
    const bool gescheitert = static_cast<bool>(statistik_.speicherfehler());
    if (gescheitert && !speicherfehler_gemeldet_)
        QMessageBox::warning(this, windowTitle(),
                             speicherfehler_text(statistik_.pfad(), statistik_.speicherfehler(),
                                                 statistik_.speicherschritt()));
    speicherfehler_gemeldet_ = gescheitert;
    // A file a save kept aside during the run (an edit that lost something) is told once.
    for (const Ladebericht& bericht : neue_dateibefunde()) {
        ladefehler_gemeldet_ = true;
        QMessageBox::warning(this, windowTitle(), ladefehler_text(statistik_.pfad(), bericht));
    }
}

// The findings not told yet, also those of retries in the background since the last game;
// one that a later save got past has nothing left to say.
std::vector<Ladebericht> frm_Dorvak::neue_dateibefunde() {
    std::vector<Ladebericht> neu;
    for (int nummer = bericht_gemeldet_ + 1; nummer <= statistik_.berichtnummer(); ++nummer)
        if (statistik_.bericht(nummer).etwas_zu_sagen())
            neu.push_back(statistik_.bericht(nummer));
    bericht_gemeldet_ = statistik_.berichtnummer();
    return neu;
}

// "Gewonnen! Würfelzahlen 41 und 36. Würfel 1: 5, Würfel 2: 9, Würfel 3: 2.": the numbers
// and dice of the roll, not the text boxes, which take whatever the player types meanwhile; a
// result without its mark ("Verloren") ends with a full stop.
QString frm_Dorvak::wurfansage() const {
    QString ergebnis = elemente_.lbl_gew->text();
    if (!ergebnis.endsWith(u'!'))
        ergebnis += u'.';
    const Spielzustand& wurf = zustand();
    QStringList wuerfel;
    for (std::size_t d = 0; d < elemente_.lbl_w.size(); ++d)
        wuerfel << wofuer(elemente_.lbl_w[d]) + QStringLiteral(": ") +
                       QString::number(wurf.augen[d]);
    return QStringLiteral("%1 Würfelzahlen %2 und %3. %4.")
        .arg(ergebnis, QString::number(wurf.wurf_zahl[0]), QString::number(wurf.wurf_zahl[1]),
             wuerfel.join(QStringLiteral(", ")));
}

void frm_Dorvak::showEvent(QShowEvent* ereignis) {
    QMainWindow::showEvent(ereignis);
    if (!ladefehler_gemeldet_ && statistik_.ladebericht().etwas_zu_sagen())
        windowHandle()->installEventFilter(this);
}

// A field's tooltip gives its odds under the factor now chosen; none while a roll runs.
bool frm_Dorvak::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::ToolTip) {
        if (auto* feld = qobject_cast<Zahlenfeld*>(objekt)) {
            if (wuerfelt_)
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(ereignis)->globalPos(),
                                   chancentext(feld->nummer()), feld);
            return true;
        }
    }
    // The warning about the file waits until the window manager has placed the main window
    // and it shows on the screen, so that the message box opens over it.
    if (objekt == windowHandle() && ereignis->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, &frm_Dorvak::ladefehler_melden);
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

void frm_Dorvak::ladefehler_melden() {
    if (std::exchange(ladefehler_gemeldet_, true))
        return;
    bericht_gemeldet_ = statistik_.berichtnummer();
    // Saves that fail on for the reason told here are not told again.
    speicherfehler_gemeldet_ = static_cast<bool>(statistik_.ladebericht().fehler);
    QMessageBox::warning(this, windowTitle(),
                         ladefehler_text(statistik_.pfad(), statistik_.ladebericht()));
}

void frm_Dorvak::closeEvent(QCloseEvent* ereignis) {
    ereignis->accept();
    speichern_und_beenden();
}

void frm_Dorvak::speichern_und_beenden() {
    // From now on a roll under way stops at its next wait and counts nothing.
    if (std::exchange(endet_, true))
        return;

    // The end always saves the counters, in the game's own form, when the lock comes within
    // five seconds. Told only when the file then lacks this copy's counters; a save that
    // found nothing new and could not rewrite the file is no loss.
    const bool gesichert = nachspeicherung_->beenden(std::chrono::seconds{5});
    // What was kept aside and not told yet (an edit that lost something) is told before the
    // end, and the last finding where the file lacks this copy's counters; one that cost
    // nothing (a file that could not be kept, so stays as it is, where no game is missing
    // from it) is not.
    const std::vector<Ladebericht> befunde = neue_dateibefunde();
    for (std::size_t i = 0; i < befunde.size(); ++i)
        if (!befunde[i].aufbewahrt.empty() || (!gesichert && i + 1 == befunde.size()))
            QMessageBox::warning(this, windowTitle(),
                                 ladefehler_text(statistik_.pfad(), befunde[i]));
    if (!gesichert) {
        const std::error_code fehler = statistik_.speicherfehler()
                                           ? statistik_.speicherfehler()
                                           : std::make_error_code(std::errc::operation_would_block);
        QMessageBox::critical(
            this, windowTitle(),
            speicherfehler_text(statistik_.pfad(), fehler, statistik_.speicherschritt()));
    }
    andere_fenster_schliessen();
    // Queued, so the ending finishes and every nested loop unwinds before the main loop ends.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void frm_Dorvak::andere_fenster_schliessen() {
    // The other windows are only ever opened modally from here, so the modal stack holds
    // them in the order they were opened, the newest on top.
    while (QWidget* oben = QApplication::activeModalWidget()) {
        if (oben == this || !oben->close())
            break;
    }
    for (QWidget* fenster : QApplication::topLevelWidgets())
        if (fenster != this && fenster->isVisible())
            fenster->close();
}
