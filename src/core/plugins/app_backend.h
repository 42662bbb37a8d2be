#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>

class QWidget;

// The program itself, from the module "morquent_app". The program file only
// makes the first window, placed where it stays, and then loads this module,
// which shows that window once its first page can be drawn whole.
class AppBackend
{
public:
    virtual ~AppBackend() = default;
    // Builds the main application inside `window`: the first window, placed
    // and maximised but not shown yet, holding nothing but an empty layout.
    // The module shows it when its first page is ready. Runs inside the
    // event loop.
    virtual void startMain(QWidget* window) = 0;
    // The customer-display role; `arguments` are the command line after the
    // program name ("multi_window", the window id, the JSON argument).
    virtual void startCustomerDisplay(const QStringList& arguments) = 0;
    // Once the event loop has returned: the windows go, then what the
    // program built for them.
    virtual void finish() = 0;
};

// What was typed into the first window before the program's first page could
// take it (a cashier who types their name as the window appears): the window
// keeps the text under the property kTypedAheadProperty, up to the first key
// that is not text or a backspace, until kTypedAheadTakenProperty is set on
// it. The sign-in screen takes it into its user name.
inline constexpr char kTypedAheadProperty[] = "morquentTypedAhead";
// How much typing ahead is kept, whoever takes it (a user name is shorter).
inline constexpr int kTypedAheadLimit = 64;
inline constexpr char kTypedAheadTakenProperty[] = "morquentTypedAheadTaken";
// Where the cursor stands in that text (its end when not set).
inline constexpr char kTypedAheadCursorProperty[] = "morquentTypedAheadCursor";
// Set once that first key came: nothing typed after it is kept.
inline constexpr char kTypedAheadClosedProperty[] = "morquentTypedAheadClosed";

// The first window's stand-in for the sign-in card (core/utils/
// first_frame_picture.h): when the program file had a picture of the card
// from the last start, the window is on the screen before the module loads,
// covered by that picture (a QWidget, under kFirstFrameStandInProperty) whose
// line edit keeps what is typed in the two properties above. The module
// builds its first page hidden beneath it, and deletes the stand-in once the
// page is ready, the typed text handed to the user field. Under
// kFirstFrameKeyProperty the window names the module's build and the screen
// (firstFrameKey()), for the picture the sign-in card keeps for the next start.
inline constexpr char kFirstFrameStandInProperty[] = "morquentFirstFrameStandIn";
inline constexpr char kFirstFrameKeyProperty[] = "morquentFirstFrameKey";
// Set once the stand-in's first frame is on the screen: what the page draws
// later need not be put off for the window's first frame.
inline constexpr char kFirstFramePaintedProperty[] = "morquentFirstFramePainted";

#define PosAppBackend_iid "com.morquent.pos.AppBackend/1.0"
Q_DECLARE_INTERFACE(AppBackend, PosAppBackend_iid)

inline const QString kAppModule = QStringLiteral("morquent_app");
