#pragma once
// The pictures compiled in from resources/resources.qrc, by their resource ids.
#include <QPixmap>
#include <QString>

// Registers the compiled-in resources; the library is static, so nothing would pull them
// in otherwise. Safe to call more than once.
void InitAppResources();

QString BitmapPath(unsigned id);  // ":/bitmaps/<id>"
QString IconPath(unsigned id);  // ":/icons/<id>"

// The bitmap with this id; a null pixmap when the resources have none.
QPixmap LoadBitmap(unsigned id);
