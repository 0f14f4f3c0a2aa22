#include "frm_statistik.h"

#include "balkenbild.h"

#include "core/zahltexte.h"
#include "dateimeldungen.h"
#include "fensterbasis/symbolbilder.h"
#include "fensterbasis/twips.h"
#include "nachspeicherung.h"
#include "stats/datei/statistikdatei.h"

#include <QAccessibleWidget>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

const QColor fensterfarbe(0, 255, 0);

struct Zeile {
    const char* text;
    double oben; // twips
    QColor farbe;
};

// gewonnen, verloren, remis, Spiele: one row each of lbl_Spiele and lbl_Anzahl.
const std::array<Zeile, 4> zaehlerzeilen{{
    {"gewonnen", 240, QColor(255, 0, 0)},
    {"verloren", 720, QColor(0, 0, 255)},
    {"remis", 1200, QColor(0, 0, 0)},
    {"Spiele", 1680, QColor(0, 128, 0)},
}};

// Shown, but not for a screen reader: a row's caption, which the value's name carries along
// ("Spiele: 1") and a screen reader would otherwise say again before it, and the line above
// the rate, which it would call a "frame". Such a widget reads as invisible, which takes it
// out of a screen reader's review of the window. Marked by this property before it has a
// parent or a text, either of which may make Qt ask for its accessibility, whose kind then
// stays.
const char* const nur_gezeigt = "dorvak_nur_gezeigt";

class NurGezeigt : public QAccessibleWidget {
  public:
    explicit NurGezeigt(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}
    QString text(QAccessible::Text art) const override {
        const auto* label = qobject_cast<const QLabel*>(widget());
        return art == QAccessible::Name && label ? label->text() : QAccessibleWidget::text(art);
    }
    QAccessible::State state() const override {
        QAccessible::State zustand = QAccessibleWidget::state();
        zustand.invisible = true;
        return zustand;
    }
};

QAccessibleInterface* nur_gezeigt_zugang(const QString& /*klasse*/, QObject* objekt) {
    if (objekt->isWidgetType() && objekt->property(nur_gezeigt).toBool())
        return new NurGezeigt(static_cast<QWidget*>(objekt));
    return nullptr;
}

// `widget`, still without a parent, marked and put into `eltern`.
template <typename Widget> Widget* nur_gezeigt_in(Widget* widget, QWidget* eltern) {
    widget->setProperty(nur_gezeigt, true);
    widget->setParent(eltern);
    return widget;
}

// A left-aligned label on the window's colour. The face that stands in for "MS Sans Serif"
// may run wider, so a caption grows to its text instead of being cut. Given a text, the label
// is a row's fixed caption, which a screen reader skips.
QLabel* beschriftung(QWidget* eltern, const QString& name, const QRect& ort, const QFont& schrift,
                     const QColor& textfarbe, const QString& ueberschrift = {}) {
    auto* label = ueberschrift.isEmpty() ? new QLabel(eltern) : nur_gezeigt_in(new QLabel, eltern);
    label->setText(ueberschrift);
    label->setObjectName(name);
    label->setFont(schrift);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(ort);
    label->resize(std::max(ort.width(), label->sizeHint().width()), ort.height());
    QPalette farben = label->palette();
    farben.setColor(QPalette::Window, fensterfarbe);
    farben.setColor(QPalette::WindowText, textfarbe);
    label->setPalette(farben);
    label->setAutoFillBackground(true);
    return label;
}

// A style sheet with both background and border, so that Fusion shows the exact colour
// instead of a gradient.
QPushButton* schalter(QWidget* eltern, const QString& name, const QString& text, const QRect& ort,
                      const QFont& schrift, const QColor& farbe) {
    auto* knopf = new QPushButton(text, eltern);
    knopf->setObjectName(name);
    knopf->setGeometry(ort);
    knopf->setFont(schrift);
    const QString rgb =
        QStringLiteral("rgb(%1, %2, %3)").arg(farbe.red()).arg(farbe.green()).arg(farbe.blue());
    // Disabled, the text turns grey and the border flat, so that a button that ignores a
    // click looks so.
    knopf->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black;"
                                        " border: 2px outset %1; }"
                                        " QPushButton:pressed { border-style: inset; }"
                                        " QPushButton:disabled { color: rgb(128, 128, 128);"
                                        " border-style: solid; }")
                             .arg(rgb));
    return knopf;
}

// Labels change only when their text does, so filling them while painting cannot
// schedule paint after paint. True when the text changed.
bool text_setzen(QLabel* label, const QString& text) {
    if (label->text() == text)
        return false;
    label->setText(text);
    return true;
}

// What a screen reader says of a widget; set only on a change, which it is told of.
void vorlesen_als(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// "###.00" shows no digit before the separator below one; a listener hears "0,00".
QString vorlesbar(const QString& prozent, const QString& trennzeichen) {
    const qsizetype vor = prozent.startsWith(u'-') ? 1 : 0;
    if (prozent.mid(vor).startsWith(trennzeichen))
        return prozent.left(vor) + u'0' + prozent.mid(vor);
    return prozent;
}

} // namespace

frm_Statistik::frm_Statistik(Nachspeicherung& nachspeicherung, QWidget* parent)
    : QDialog(parent), statistik_(nachspeicherung.statistik()), nachspeicherung_(nachspeicherung) {
    static const bool eingerichtet = (QAccessible::installFactory(nur_gezeigt_zugang), true);
    Q_UNUSED(eingerichtet);
    setWindowTitle(QStringLiteral("Statistik"));
    setWindowIcon(symbol_aus_bitmaps(QStringLiteral(":/stats/statistik")));
    QPalette farben = palette();
    farben.setColor(QPalette::Window, fensterfarbe);
    setPalette(farben);
    setAutoFillBackground(true);
    resize(px_groesse(6450, 3855));

    const QFont gross = fensterschrift(12, true);
    const QFont klein = fensterschrift(9.75);
    for (std::size_t i = 0; i < zaehlerzeilen.size(); ++i) {
        const Zeile& z = zaehlerzeilen[i];
        lbl_Spiele_[i] = beschriftung(this, QStringLiteral("lbl_Spiele_%1").arg(i),
                                      px_geometrie(120, z.oben, 1335, 375), gross, z.farbe,
                                      QString::fromUtf8(z.text));
        lbl_Anzahl_[i] = beschriftung(this, QStringLiteral("lbl_Anzahl_%1").arg(i),
                                      px_geometrie(1560, z.oben, 855, 375), gross, z.farbe);
    }
    lbl_Spiele_[4] =
        beschriftung(this, QStringLiteral("lbl_Spiele_4"), px_geometrie(120, 2280, 975, 255), klein,
                     Qt::black, QStringLiteral("Prozent:"));
    lbl_Anzahl_[4] = beschriftung(this, QStringLiteral("lbl_Anzahl_4"),
                                  px_geometrie(1560, 2280, 975, 255), klein, Qt::black);

    auto* Line1 = nur_gezeigt_in(new QFrame, this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(px_geometrie(0, 2160, 2520, twips_je_pixel));
    QPalette linienfarbe = Line1->palette();
    linienfarbe.setColor(QPalette::WindowText, Qt::black);
    Line1->setPalette(linienfarbe);

    cmd_OK_ = schalter(this, QStringLiteral("cmd_OK"), QStringLiteral("OK"),
                       px_geometrie(120, 2760, 1335, 735), fensterschrift(13.5, true),
                       QColor(224, 224, 224));
    cmd_loeschen_ =
        schalter(this, QStringLiteral("cmd_loeschen"), QStringLiteral("Löschen"),
                 px_geometrie(1680, 2880, 855, 495), fensterschrift(8.25), QColor(192, 192, 0));
    // Below the chart, shown only around a "Löschen" that had to wait.
    lbl_warten_ =
        beschriftung(this, QStringLiteral("lbl_warten"), px_geometrie(2880, 3315, 2295, 480),
                     fensterschrift(8.25), Qt::black);
    lbl_warten_->setWordWrap(true);
    lbl_warten_->hide();
    cmd_aufgeben_ =
        schalter(this, QStringLiteral("cmd_aufgeben"), QStringLiteral("Aufgeben"),
                 px_geometrie(5235, 3330, 900, 435), fensterschrift(8.25), QColor(224, 224, 224));
    cmd_aufgeben_->hide();

    bild_ = new Balkenbild(gezeigt_, this);
    bild_->setObjectName(QStringLiteral("Bild"));
    bild_->setGeometry(px_geometrie(2880, 240, 3255, 3015));

    connect(cmd_OK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmd_loeschen_, &QPushButton::clicked, this, &frm_Statistik::loeschen);
    connect(cmd_aufgeben_, &QPushButton::clicked, this, &frm_Statistik::aufgeben);
    nachspeicherung_.nach_jedem_versuch(this, [this] { nachsehen(); });
}

// The places and sizes the window was drawn with are the least it takes: a count of many
// digits widens its label, and the chart, the only thing to the right of the labels, moves
// right just as far as the labels reach beyond their places, the window growing with it.
// At the counts of a new player nothing moves.
void frm_Statistik::anordnen() {
    constexpr double anzahl_links = 1560; // twips, as drawn
    int beschriftungen_rechts = 0;
    for (const QLabel* label : lbl_Spiele_)
        beschriftungen_rechts = std::max(beschriftungen_rechts, label->geometry().right() + 1);
    const int links = std::max(qRound(px(anzahl_links)), beschriftungen_rechts);
    int verschiebung = 0;
    for (std::size_t i = 0; i < lbl_Anzahl_.size(); ++i) {
        QLabel* label = lbl_Anzahl_[i];
        const int gezeichnet = qRound(px(i < 4 ? 855 : 975));
        const int breite = std::max(gezeichnet, label->sizeHint().width());
        label->setGeometry(links, label->y(), breite, label->height());
        verschiebung =
            std::max(verschiebung, links + breite - qRound(px(anzahl_links)) - gezeichnet);
    }
    const QRect bild = px_geometrie(2880, 240, 3255, 3015);
    bild_->move(bild.x() + verschiebung, bild.y());
    const int breite = qRound(px(6450)) + verschiebung;
    setMinimumWidth(breite);
    if (width() < breite)
        resize(breite, height());
}

void frm_Statistik::statistik_anzeigen() {
    nachspeicherung_.gesamt_angleichen();
    gezeigt_ = nachspeicherung_.anzeige();
    const Spielstatistik& s = gezeigt_;
    const std::array<Zaehler, 4> zahlen{s.gewonnene_partien, s.verlorene_partien, s.remis_partien,
                                        s.gesamte_partien};
    // A count alone says nothing to a screen reader, which reads it with its row's name.
    bool geaendert = false;
    for (std::size_t i = 0; i < zahlen.size(); ++i) {
        geaendert |= text_setzen(lbl_Anzahl_[i], QString::fromStdString(vorzeichentext(zahlen[i])));
        vorlesen_als(lbl_Anzahl_[i],
                     QStringLiteral("%1: %2").arg(QString::fromUtf8(zaehlerzeilen[i].text),
                                                  QString::fromStdString(dezimaltext(zahlen[i]))));
    }
    vorlesen_als(bild_, QStringLiteral("Balkendiagramm: %1 gewonnen, %2 verloren, %3 remis")
                            .arg(QString::fromStdString(dezimaltext(s.gewonnene_partien)),
                                 QString::fromStdString(dezimaltext(s.verlorene_partien)),
                                 QString::fromStdString(dezimaltext(s.remis_partien))));

    const QString trennzeichen = QLocale().decimalPoint();
    const QString prozent =
        QString::fromStdString(prozenttext(erfolgsquote(s), trennzeichen.toStdString()));
    geaendert |= text_setzen(lbl_Anzahl_[4], prozent);
    vorlesen_als(lbl_Anzahl_[4], QStringLiteral("Prozent: ") + vorlesbar(prozent, trennzeichen));
    if (geaendert)
        anordnen();
}

void frm_Statistik::balken_zeichnen() {
    bild_->update();
}

// Filled before the window shows, so that a grown label has its place before the first paint.
// Unless a "Löschen" still waits, it shows without the last wait's words, at its drawn height.
void frm_Statistik::showEvent(QShowEvent* ereignis) {
    if (!loeschen_wartet_)
        warten(false, {});
    statistik_anzeigen();
    QDialog::showEvent(ereignis);
}

void frm_Statistik::paintEvent(QPaintEvent* /*ereignis*/) {
    statistik_anzeigen();
}

void frm_Statistik::loeschen() {
    const std::error_code fehler = nachspeicherung_.loeschen();
    if (statistik_.wartet())
        warten(true, QStringLiteral("Ein anderes Programm hält die Statistikdatei gesperrt. "
                                    "„Löschen“ wartet, bis sie frei ist."));
    else
        geloescht(fehler);
}

void frm_Statistik::geloescht(const std::error_code& fehler) {
    statistik_anzeigen();
    balken_zeichnen();
    if (fehler)
        speicherfehler_melden(fehler);
}

void frm_Statistik::warten(bool an, const QString& text) {
    cmd_OK_->setEnabled(!an);
    cmd_loeschen_->setEnabled(!an);
    cmd_aufgeben_->setVisible(an);
    lbl_warten_->setText(text);
    lbl_warten_->setVisible(!text.isEmpty());
    // The whole explanation shows: the label grows downwards, and the window with it for as
    // long as the label shows; then the window takes its drawn height again.
    int unten = 0;
    if (!text.isEmpty()) {
        const int noetig = lbl_warten_->heightForWidth(lbl_warten_->width());
        lbl_warten_->resize(lbl_warten_->width(), std::max(qRound(px(480)), noetig));
        unten = lbl_warten_->geometry().bottom() + 1 + qRound(px(60));
    }
    setMinimumHeight(unten);
    resize(width(), std::max(qRound(px(3855)), unten));
    loeschen_wartet_ = an;
}

void frm_Statistik::nachsehen() {
    if (!loeschen_wartet_ || statistik_.wartet())
        return;
    warten(false, {});
    geloescht(statistik_.speicherfehler());
}

void frm_Statistik::aufgeben() {
    nachspeicherung_.loeschen_aufgeben();
    warten(false, QStringLiteral("Nicht gelöscht: die Zahlen bleiben."));
    statistik_anzeigen();
    balken_zeichnen();
}

void frm_Statistik::done(int ergebnis) {
    if (loeschen_wartet_)
        aufgeben();
    QDialog::done(ergebnis);
}

// Opened without a nested event loop, so the window may be closed or deleted from outside
// while the message shows; the box then goes with it.
void frm_Statistik::speicherfehler_melden(const std::error_code& fehler) {
    auto* meldung = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        speicherfehler_text(statistik_.pfad(), fehler, statistik_.speicherschritt()),
        QMessageBox::Ok, this);
    meldung->setAttribute(Qt::WA_DeleteOnClose);
    meldung->open();
}
