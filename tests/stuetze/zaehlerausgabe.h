// How QCOMPARE shows the four counters when they differ.
#pragma once

#include "core/spielstatistik.h"

#include <QString>
#include <QTest>

inline char* toString(const Spielstatistik& s) {
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4}")
                               .arg(s.gewonnene_partien)
                               .arg(s.verlorene_partien)
                               .arg(s.remis_partien)
                               .arg(s.gesamte_partien));
}
