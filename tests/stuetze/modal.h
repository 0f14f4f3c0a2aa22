// Answers the modal windows a test's action opens. Such a window runs its own event loop
// inside the action, so the answer has to come from a timer; a single shot could fire before
// the window exists, so a repeating timer looks for QApplication::activeModalWidget(), for a
// bounded time.
#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <type_traits>

class Modalantwort {
  public:
    // Called with the active modal window at every tick; true once it has answered it. It may
    // close or delete the window; when it is not ready (the wrong window, not yet active) it
    // returns false and is asked again at the next tick.
    using Antwort = std::function<bool(QWidget& fenster)>;
    enum class Anzahl {
        eines, // the first window answered ends the answering
        alle   // every window, while this object lives
    };

    // A window still unanswered after `frist` is closed, so the action that waits for it
    // returns, and bericht() says so. `takt` is the time between two looks.
    explicit Modalantwort(Antwort antwort, Anzahl anzahl = Anzahl::eines,
                          std::chrono::milliseconds frist = std::chrono::seconds{10},
                          std::chrono::milliseconds takt = std::chrono::milliseconds{10});
    Modalantwort(const Modalantwort&) = delete;
    Modalantwort& operator=(const Modalantwort&) = delete;

    // Waits, at most the time limit, until a window has been answered; true if one was.
    [[nodiscard]] bool abwarten();

    int beantwortet() const { return beantwortet_; }
    // What went wrong, in words; empty while nothing did.
    const QString& bericht() const { return bericht_; }

  private:
    void ticken();
    void aufgeben(QWidget& fenster);

    Antwort antwort_;
    Anzahl anzahl_;
    std::chrono::milliseconds frist_;
    QTimer takt_;
    QPointer<QWidget> offen_; // the window waiting for an answer
    QDeadlineTimer offen_bis_;
    int beantwortet_ = 0;
    QString bericht_;
};

// Runs `ausloesen`, which opens a modal window, or shows a window that opens one, and answers
// that window once. Returns what went wrong, empty when the window was answered; a test
// checks it with QCOMPARE(…, QString()) so that a failure prints the report.
[[nodiscard]] QString modal_bedienen(const std::function<void()>& ausloesen,
                                     Modalantwort::Antwort antwort,
                                     std::chrono::milliseconds frist = std::chrono::seconds{10});

// An answer for modal windows of type Fenster only, once one is the active window: a window
// answered before that could still be activated after it has gone and take the keyboard from
// the window below. `aktion` gets the window; when it returns bool, false means "not yet".
template <typename Fenster, typename Aktion> Modalantwort::Antwort fuer(Aktion aktion) {
    return [aktion = std::move(aktion)](QWidget& fenster) mutable {
        auto* passend = dynamic_cast<Fenster*>(&fenster);
        if (!passend || !passend->isActiveWindow())
            return false;
        if constexpr (std::is_same_v<std::invoke_result_t<Aktion&, Fenster&>, bool>) {
            return aktion(*passend);
        } else {
            aktion(*passend);
            return true;
        }
    };
}
