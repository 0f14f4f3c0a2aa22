/*
 * Places an invisible, click-through child over a drawn picture, which accessibility tools then
 * report as a graphic with the given name and description.
 */
#include "bildbeschreibung.h"

#include <QAccessibleWidget>

namespace {

// Without this a plain widget reads as a client area; a picture is a graphic.
QAccessibleInterface* als_grafik(const QString& klasse, QObject* objekt) {
    if (klasse == QLatin1String(Bildbeschreibung::staticMetaObject.className()) &&
        objekt->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(objekt), QAccessible::Graphic);
    // Any other class or object is left to other factories.
    return nullptr;
}

} // namespace

Bildbeschreibung::Bildbeschreibung(const QRect& ort, const QString& name,
                                   const QString& beschreibung, QWidget* eltern)
    : QWidget(eltern) {
    // The static's comma expression installs the factory only on the first construction in the
    // process.
    static const bool eingerichtet = (QAccessible::installFactory(als_grafik), true);
    Q_UNUSED(eingerichtet);
    setGeometry(ort);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(name);
    setAccessibleDescription(beschreibung);
}
