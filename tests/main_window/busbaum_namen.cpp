// Every object of a program on the accessibility (AT-SPI) bus from one object down, breadth
// first, as "PATH NAME" lines, for baum_namen in tools/vorlesebus.sh. One process makes all
// the calls: from the shell, two gdbus processes per object took seconds for a window's
// hundred-odd objects.
//   busbaum_namen BUS_ADDRESS BUS_NAME PATH
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

namespace {

class Busbaum {
  public:
    Busbaum(const QString& adresse, QString ziel)
        : bus_(QDBusConnection::connectToBus(adresse, QStringLiteral("vorlesebus"))),
          ziel_(std::move(ziel)) {
        if (!bus_.isConnected()) {
            scheitern(QStringLiteral("kein Vorlesebus unter ") + adresse,
                      bus_.lastError().message());
        }
    }

    // Prints the object at `wurzel` and every object below it.
    void ausgeben(const QString& wurzel) {
        std::deque<QString> schlange{wurzel};
        while (!schlange.empty()) {
            const QString pfad = schlange.front();
            schlange.pop_front();
            std::printf("%s %s\n", pfad.toUtf8().constData(), name(pfad).toUtf8().constData());
            for (const QString& kind : kinder(pfad)) {
                schlange.push_back(kind);
            }
        }
    }

  private:
    QString name(const QString& pfad) {
        const auto antwort =
            aufruf(pfad, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                   {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        return qvariant_cast<QDBusVariant>(antwort.arguments().value(0)).variant().toString();
    }

    // The children's paths; a child that is no object (AT-SPI's null path) is left out.
    QStringList kinder(const QString& pfad) {
        const auto antwort = aufruf(pfad, QStringLiteral("org.a11y.atspi.Accessible"),
                                    QStringLiteral("GetChildren"), {});
        const auto liste = qvariant_cast<QDBusArgument>(antwort.arguments().value(0));
        QStringList pfade;
        liste.beginArray();
        while (!liste.atEnd()) {
            QString dienst;
            QDBusObjectPath kind;
            liste.beginStructure();
            liste >> dienst >> kind;
            liste.endStructure();
            if (!kind.path().isEmpty() && kind.path() != QStringLiteral("/org/a11y/atspi/null")) {
                pfade << kind.path();
            }
        }
        liste.endArray();
        return pfade;
    }

    QDBusMessage aufruf(const QString& pfad, const QString& schnittstelle, const QString& methode,
                        const QVariantList& argumente) {
        auto anfrage = QDBusMessage::createMethodCall(ziel_, pfad, schnittstelle, methode);
        anfrage.setArguments(argumente);
        const auto antwort = bus_.call(anfrage);
        if (antwort.type() != QDBusMessage::ReplyMessage) {
            scheitern(pfad + QLatin1Char(' ') + methode, antwort.errorMessage());
        }
        return antwort;
    }

    [[noreturn]] static void scheitern(const QString& was, const QString& grund) {
        std::fprintf(stderr, "busbaum_namen: %s: %s\n", was.toUtf8().constData(),
                     grund.toUtf8().constData());
        std::exit(1);
    }

    QDBusConnection bus_;
    QString ziel_;
};

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication anwendung(argc, argv);
    const QStringList argumente = QCoreApplication::arguments();
    if (argumente.size() != 4) {
        std::fprintf(stderr, "Aufruf: busbaum_namen BUSADRESSE BUSNAME PFAD\n");
        return 2;
    }
    Busbaum(argumente.at(1), argumente.at(2)).ausgeben(argumente.at(3));
    return 0;
}
