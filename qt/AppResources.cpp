/*
 * Builds resource paths from numeric ids and loads bitmaps, registering the compiled-in resources
 * before the first lookup.
 */
#include "qt/AppResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitResourcesQrc()
{
    Q_INIT_RESOURCE(resources);
}

void InitAppResources()
{
    // The static initialiser does the registration once, even when several threads arrive
    // together.
    static const bool registered = (InitResourcesQrc(), true);
    (void)registered;
}

QString BitmapPath(unsigned id)
{
    return QStringLiteral(":/bitmaps/%1").arg(id);
}

QString IconPath(unsigned id)
{
    return QStringLiteral(":/icons/%1").arg(id);
}

QPixmap LoadBitmap(unsigned id)
{
    InitAppResources();
    return QPixmap(BitmapPath(id));
}
