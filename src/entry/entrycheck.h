#pragma once

#include "common/prompter.h"
#include "store/movementrecords.h"
#include "store/stockrecords.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <tuple>

namespace bovalo
{

class FarmFiles;

// The control a failed check puts the focus on. Each dialog maps these onto its own widgets.
enum class EntryControl {
    None,
    Lom,             // the animal's ear tag (the calf's in the birth dialog)
    MotherLom,       // the mother's ear tag
    Date,            // the (first) date
    SecondDate,      // the departure date of the arrival-departure combination
    Breed,           // breed list
    Sex,             // sex list
    Category,        // slaughter category
    SlaughterNumber, // slaughter number
    CarcassWeight,   // carcass weight
    LiveWeight,      // live weight
    MovementKind,    // "Abgang" / "Zugang"
    TargetFarm,      // target farm of a rebooking
};

// One message box a check shows, with the control that gets the focus when it ends the check.
struct EntryMessage {
    QString text;
    Prompter::Kind kind = Prompter::Kind::Error;
    Prompter::Buttons buttons = Prompter::Buttons::Ok;
    int helpContext = 0;
    EntryControl focus = EntryControl::None;

    bool operator==(const EntryMessage &) const = default;
};

// Shows a message and returns the button pressed. The dialogs answer through the prompter; a run
// without a window (the import) can answer itself.
using EntryAsk = std::function<Prompter::Button(const EntryMessage &)>;
EntryAsk prompterAsk();

// The message whose answer ended a check; empty when the entries may be saved.
using CheckFailure = std::optional<EntryMessage>;

// Runs the messages of one check: an error always fails; a question with OK and Ignore fails
// on OK (the user corrects the entry) and goes on with Ignore.
class CheckRun
{
public:
    explicit CheckRun(const EntryAsk &ask) : m_ask(ask) {}

    bool error(const QString &text, EntryControl focus, Prompter::Buttons buttons = Prompter::Buttons::Ok,
               int helpContext = 0, Prompter::Kind kind = Prompter::Kind::Error);
    bool question(const QString &text, EntryControl focus, Prompter::Kind kind = Prompter::Kind::Error);
    // Records a failure without ending the run (a later message may follow).
    void fail(const EntryMessage &message) { m_failure = message; }

    // Asks a question once for each of count duplicates; false when one was answered with OK.
    bool questions(int count, const QString &text, EntryControl focus)
    {
        for (int i = 0; i < count; ++i) {
            if (!question(text, focus))
                return false;
        }
        return true;
    }

    bool failed() const { return m_failure.has_value(); }
    const CheckFailure &result() const { return m_failure; }

private:
    const EntryAsk &m_ask;
    CheckFailure m_failure;
};

// The ear tag check: the coder's message (error, OK and Help, help context 2).
bool checkLom(CheckRun &run, const QString &lom, EntryControl focus);
// The date checks every entry shares: later than tomorrow asks "Datum liegt in der Zukunft"
// (Ignore accepts it); otherwise a day before 01.10.1999 is refused.
bool checkDate(CheckRun &run, const QDate &date, EntryControl focus);

// The register form every comparison uses.
QString registerForm(const QString &lom);

// What the checks read from the farm's files, read once for a dialog or a whole list: the stock
// register, the ear tag series and the open message files, with the register forms indexed.
class EntryData
{
public:
    // Throws IoError when a file cannot be read.
    static EntryData load(const FarmFiles &files);

    QList<BestandRecord> stock;
    QList<LomSerieRecord> series;
    QList<GeburtRecord> births;
    QList<ZugangRecord> arrivals;
    QList<AbgangRecord> departures;
    QList<TodRecord> deaths;
    // The list of the record type's open messages: births, arrivals, departures or deaths.
    template <class R> QList<R> &messages()
    {
        return std::get<QList<R> &>(std::tie(births, arrivals, departures, deaths));
    }

    // Builds the indexes; load() does it, callers that fill the lists themselves call it.
    void index();

    // imbestand over the indexed stock.
    bool inStock(const QString &lom, const QString &date) const;
    // Whether the animal is on the farm on day, as the farm knows it before the register does:
    // what the register says (registerSays), unless the farm's own pending messages of the animal
    // dated up to that day say otherwise: the latest of them decides, a birth or an arrival brings
    // the animal, a departure or a death takes it (on one day the animal comes before it goes).
    // The pending message of kind skipKind at skipIndex (one being edited) does not count.
    bool onFarm(const QString &lom, bool registerSays, const QDate &day, int skipKind = -1,
                int skipIndex = -1) const;
    // The stock records of the animal, in file order.
    QList<BestandRecord> stockOf(const QString &lom) const;
    // How many pending messages (status 0) the open file holds for the animal; each one is a
    // question of its own.
    int pendingBirths(const QString &lom) const { return m_pendingBirths.value(registerForm(lom)); }
    int pendingArrivals(const QString &lom) const { return m_pendingArrivals.value(registerForm(lom)); }
    int pendingDepartures(const QString &lom) const { return m_pendingDepartures.value(registerForm(lom)); }
    int pendingDeaths(const QString &lom) const { return m_pendingDeaths.value(registerForm(lom)); }

private:
    QMultiHash<QString, qsizetype> m_stockByLom;
    QHash<QString, int> m_pendingBirths;
    QHash<QString, int> m_pendingArrivals;
    QHash<QString, int> m_pendingDepartures;
    QHash<QString, int> m_pendingDeaths;
};

} // namespace bovalo
