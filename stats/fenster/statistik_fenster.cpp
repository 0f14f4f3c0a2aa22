// The statistics window, its bar chart and the presenter that loads, places and unloads it.
#include "statistik_fenster.h"

#include "fensterbasis/dateimeldungen.h"

#include "stats/datei/statistik_datei.h"

#include "core/zahltexte.h"
#include "fensterbasis/twips.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

const QColor fensterfarbe(0, 255, 0);
const QColor bildfarbe(128, 255, 255);

// The load places the window this far left of the main window.
constexpr double abstand_links = 2700;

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

// A left-aligned label on the window's colour. The face that stands in for "MS Sans Serif"
// may run wider, so a caption grows to its text instead of being cut.
QLabel* beschriftung(QWidget* eltern, const QString& name, const QRect& ort, const QFont& schrift,
                     const QColor& textfarbe, const QString& text = {}) {
    auto* label = new QLabel(text, eltern);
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
    knopf->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black;"
                                        " border: 2px outset %1; }"
                                        " QPushButton:pressed { border-style: inset; }")
                             .arg(rgb));
    return knopf;
}

// Labels change only when their text does, so filling them while painting cannot
// schedule paint after paint.
void text_setzen(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

// What a screen reader says of a widget; set only on a change, which it is told of.
void vorlesen_als(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// A bar's height as the share of all games, held to the chart's 0 … 1 even when counters
// read from the file are negative.
double anteil(Zaehler anzahl, Zaehler gesamt) {
    return std::clamp(static_cast<double>(anzahl) / static_cast<double>(gesamt), 0.0, 1.0);
}

// The chart's coordinates (x −0.8 … 3.5 left to right, y 1.1 … −0.1 top to bottom) mapped
// onto `flaeche` in logical pixels.
QTransform diagramm_nach_flaeche(const QRectF& flaeche) {
    constexpr double links = -0.8, rechts = 3.5, oben = 1.1, unten = -0.1;
    QTransform t;
    t.translate(flaeche.left(), flaeche.top());
    t.scale(flaeche.width() / (rechts - links), flaeche.height() / (unten - oben));
    t.translate(-links, -oben);
    return t;
}

// Draws the bars and scale marks in chart coordinates; `gesamt` must be positive.
void balken_malen(QPainter& maler, const QTransform& diagramm, const Spielstatistik& s,
                  Zaehler gesamt) {
    QPen linie(Qt::black, 1);
    linie.setCosmetic(true);
    maler.setPen(linie);
    maler.setTransform(diagramm);

    const auto balken = [&](double links, Zaehler anzahl, const QColor& fuellung) {
        maler.setBrush(fuellung);
        maler.drawRect(
            QRectF(QPointF(links, 0), QPointF(links + 1, anteil(anzahl, gesamt))).normalized());
    };
    const auto strecke = [&](double x1, double x2, double y) {
        maler.drawLine(QPointF(x1, y), QPointF(x2, y));
    };
    // Text stays upright: it is placed by its top left corner in the unflipped system.
    const auto beschriften = [&](const QString& text, QPointF oben_links) {
        const QPointF ort = diagramm.map(oben_links);
        maler.save();
        maler.resetTransform();
        maler.drawText(ort + QPointF(0, maler.fontMetrics().ascent()), text);
        maler.restore();
    };

    balken(0, s.gewonnene_partien, QColor(255, 0, 0));
    balken(1, s.verlorene_partien, QColor(0, 0, 255));
    maler.drawLine(QPointF(1, 0), QPointF(1, 1));
    balken(2, s.remis_partien, QColor(0, 0, 0));
    maler.drawLine(QPointF(2, 0), QPointF(2, 1));

    beschriften(QStringLiteral("1/4"), {-0.7, 0.3});
    strecke(0, 2, 0.25);
    beschriften(QStringLiteral("3/4"), {-0.7, 0.8});
    strecke(0, 2, 0.75);
    for (const double y : {1.0, 0.5})
        strecke(0.6, 1.4, y);
    for (const double y : {0.125, 0.375, 0.625, 0.875})
        strecke(0.8, 1.2, y);
    for (int sechzehntel = 1; sechzehntel < 16; sechzehntel += 2)
        strecke(0.9, 1.1, sechzehntel / 16.0);
    for (const double y : {1.0 / 3, 2.0 / 3}) {
        strecke(0, 0.5, y);
        strecke(1.5, 2, y);
    }
}

} // namespace

Balkenbild::Balkenbild(const Spielstatistik& statistik, QWidget* parent)
    : QFrame(parent), statistik_(statistik) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, bildfarbe);
    setPalette(farben);
    setAutoFillBackground(true);
}

void Balkenbild::paintEvent(QPaintEvent* ereignis) {
    QFrame::paintEvent(ereignis);
    const Zaehler gesamt = gesamt_berechnen(statistik_);
    if (gesamt <= 0)
        return; // the background alone, as when no game was played
    QPainter maler(this);
    maler.setClipRect(contentsRect());
    balken_malen(maler, diagramm_nach_flaeche(contentsRect()), statistik_, gesamt);
}

frm_Statistik::frm_Statistik(Spielstatistik& statistik, std::filesystem::path datei,
                             QWidget* parent)
    : QDialog(parent), statistik_(statistik), datei_(std::move(datei)) {
    setWindowTitle(QStringLiteral("Statistik"));
    setWindowIcon(QIcon(QStringLiteral(":/stats/statistik.svg")));
    QPalette farben = palette();
    farben.setColor(QPalette::Window, fensterfarbe);
    setPalette(farben);
    setAutoFillBackground(true);
    resize(px_groesse(6450, 3855));

    const QFont gross = fensterschrift(12, true);
    const QFont klein = fensterschrift(9.75);
    for (std::size_t i = 0; i < zaehlerzeilen.size(); ++i) {
        const Zeile& z = zaehlerzeilen[i];
        beschriftung(this, QStringLiteral("lbl_Spiele_%1").arg(i),
                     px_geometrie(120, z.oben, 1335, 375), gross, z.farbe,
                     QString::fromUtf8(z.text));
        lbl_Anzahl_[i] = beschriftung(this, QStringLiteral("lbl_Anzahl_%1").arg(i),
                                      px_geometrie(1560, z.oben, 855, 375), gross, z.farbe);
    }
    beschriftung(this, QStringLiteral("lbl_Spiele_4"), px_geometrie(120, 2280, 975, 255), klein,
                 Qt::black, QStringLiteral("Prozent:"));
    lbl_Anzahl_[4] = beschriftung(this, QStringLiteral("lbl_Anzahl_4"),
                                  px_geometrie(1560, 2280, 975, 255), klein, Qt::black);

    auto* Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(px_geometrie(0, 2160, 2520, twips_je_pixel));
    QPalette linienfarbe = Line1->palette();
    linienfarbe.setColor(QPalette::WindowText, Qt::black);
    Line1->setPalette(linienfarbe);

    auto* cmd_OK = schalter(this, QStringLiteral("cmd_OK"), QStringLiteral("OK"),
                            px_geometrie(120, 2760, 1335, 735), fensterschrift(13.5, true),
                            QColor(224, 224, 224));
    auto* cmd_loeschen =
        schalter(this, QStringLiteral("cmd_loeschen"), QStringLiteral("Löschen"),
                 px_geometrie(1680, 2880, 855, 495), fensterschrift(8.25), QColor(192, 192, 0));

    bild_ = new Balkenbild(statistik_, this);
    bild_->setObjectName(QStringLiteral("Bild"));
    bild_->setGeometry(px_geometrie(2880, 240, 3255, 3015));

    connect(cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmd_loeschen, &QPushButton::clicked, this, &frm_Statistik::loeschen);
}

void frm_Statistik::statistik_anzeigen() {
    Spielstatistik& s = statistik_;
    s.gesamte_partien = gesamt_berechnen(s);
    const std::array<Zaehler, 4> zahlen{s.gewonnene_partien, s.verlorene_partien, s.remis_partien,
                                        s.gesamte_partien};
    // A count alone says nothing to a screen reader, which reads it with its row's name.
    for (std::size_t i = 0; i < zahlen.size(); ++i) {
        text_setzen(lbl_Anzahl_[i], QString::fromStdString(vorzeichentext(zahlen[i])));
        vorlesen_als(lbl_Anzahl_[i],
                     QStringLiteral("%1: %2").arg(QString::fromUtf8(zaehlerzeilen[i].text),
                                                  QString::fromStdString(dezimaltext(zahlen[i]))));
    }
    vorlesen_als(bild_, QStringLiteral("Balkendiagramm: %1 gewonnen, %2 verloren, %3 remis")
                            .arg(QString::fromStdString(dezimaltext(s.gewonnene_partien)),
                                 QString::fromStdString(dezimaltext(s.verlorene_partien)),
                                 QString::fromStdString(dezimaltext(s.remis_partien))));

    // Single precision throughout, as the rate has always been computed.
    const float x =
        static_cast<float>(s.gewonnene_partien) + static_cast<float>(s.remis_partien) / 2.0f;
    const float p =
        s.gesamte_partien > 0 ? 100.0f * x / static_cast<float>(s.gesamte_partien) : 0.0f;
    const QString prozent =
        QString::fromStdString(prozenttext(p, QLocale().decimalPoint().toStdString()));
    text_setzen(lbl_Anzahl_[4], prozent);
    vorlesen_als(lbl_Anzahl_[4], QStringLiteral("Prozent: ") + prozent);
}

void frm_Statistik::balken_zeichnen() {
    bild_->update();
}

void frm_Statistik::paintEvent(QPaintEvent* /*ereignis*/) {
    statistik_anzeigen();
}

void frm_Statistik::loeschen() {
    statistik_ = Spielstatistik{};
    const Dateiergebnis ergebnis = statistik_schreiben(datei_, statistik_);
    statistik_anzeigen();
    balken_zeichnen();
    if (!ergebnis)
        speicherfehler_melden(ergebnis.fehler);
}

// Opened without a nested event loop, so the window may be closed or deleted from outside
// while the message shows; the box then goes with it.
void frm_Statistik::speicherfehler_melden(const std::error_code& fehler) {
    auto* meldung = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                    speicherfehler_text(datei_, fehler), QMessageBox::Ok, this);
    meldung->setAttribute(Qt::WA_DeleteOnClose);
    meldung->open();
}

Statistikanzeige::Statistikanzeige(QWidget& hauptfenster, Spielstatistik& statistik,
                                   std::filesystem::path datei)
    : hauptfenster_(hauptfenster), statistik_(statistik), datei_(std::move(datei)) {}

Statistikanzeige::~Statistikanzeige() {
    delete fenster_.data();
}

void Statistikanzeige::zeigen() {
    if (fenster_ && fenster_->isVisible())
        return;
    if (!fenster_)
        laden();
    const int ergebnis = fenster_->exec();
    // Anything but "OK" unloads; the window may also have been deleted from outside.
    if (ergebnis != QDialog::Accepted)
        delete fenster_.data();
}

void Statistikanzeige::laden() {
    fenster_ = new frm_Statistik(statistik_, datei_, &hauptfenster_);
    // The frame is not known before the window is shown; the main window's frame, from
    // the same window manager, stands in for it.
    const QRect haupt_rahmen = hauptfenster_.frameGeometry();
    const QMargins rand(hauptfenster_.geometry().left() - haupt_rahmen.left(),
                        hauptfenster_.geometry().top() - haupt_rahmen.top(),
                        haupt_rahmen.right() - hauptfenster_.geometry().right(),
                        haupt_rahmen.bottom() - hauptfenster_.geometry().bottom());
    QRect rahmen(haupt_rahmen.topLeft() - QPoint(qRound(px(abstand_links)), 0),
                 fenster_->size().grownBy(rand));
    QScreen* bildschirm = hauptfenster_.screen();
    if (!bildschirm)
        bildschirm = QGuiApplication::primaryScreen();
    if (bildschirm)
        rahmen = ganz_sichtbar(rahmen, bildschirm->availableGeometry());
    fenster_->move(rahmen.topLeft());
}

QRect ganz_sichtbar(QRect rahmen, const QRect& verfuegbar) {
    rahmen.moveRight(std::min(rahmen.right(), verfuegbar.right()));
    rahmen.moveBottom(std::min(rahmen.bottom(), verfuegbar.bottom()));
    rahmen.moveLeft(std::max(rahmen.left(), verfuegbar.left()));
    rahmen.moveTop(std::max(rahmen.top(), verfuegbar.top()));
    return rahmen;
}
