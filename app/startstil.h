// The application's style: the platform's own, but without the icon of the menu bar's
// overflow button. That button never shows in the main window's fixed width, and loading
// its icon would ask every image format plugin about it before the first paint.
#pragma once

#include <QProxyStyle>

class Startstil : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap bild, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
