#pragma once

#include "common/Colors.h"
#include "keyboard/KXKeyboardButton.h"
#include "keyboard/KeyHint.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TKeySubscription;

// Receiver of the keyboard's key events: time (ms, the key source's clock),
// scan code, virtual-key code, the character the key types under the layout
// (0: none) and the down flag. True lets the key pass on, false swallows it.
using TKeyboardEvent = std::function<bool(std::uint32_t time, int scanCode, int virtualKey,
                                          std::uint8_t character, bool down)>;

// The on-screen keyboard: the 61 keys of a PC keyboard's main block. It relays
// every key event from the key source to OnKey with the character the key
// types under the loaded layout, and draws the keys with live feedback
// (pressed keys, shifted characters while Shift or, on letters, Caps Lock is
// in effect). A key event repaints only the keys whose look changed.
//
// It can also show the way to the next character: the next-key hint lights
// the key that types it (and the Shift key of the other hand for a shifted
// character) in a stronger shade of the key's finger-zone colour with an
// outline, at once or after a pause of the user's.
//
// A keyboard made for display only takes no key events: it draws its layout
// unshifted, with the key colours its owner sets (a heat map, say).
enum class TKeyboardMode { Interactive, DisplayOnly };

class TKXKeyboard : public QWidget {
    Q_OBJECT

public:
    explicit TKXKeyboard(QWidget* owner = nullptr, TKeyboardMode mode = TKeyboardMode::Interactive);
    ~TKXKeyboard() override;

    TKeyboardMode Mode() const { return KeyboardMode; }

    TKXKeyboard(const TKXKeyboard&) = delete;
    TKXKeyboard& operator=(const TKXKeyboard&) = delete;

    int CornerRadius = 16;
    // The rectangle (in the keyboard's coordinates) in which every pixel is
    // painted plainly, well inside the frame's rounded edge: what is beneath
    // it never shows.
    QRect OpaqueInside() const;
    int MarginX = 15;
    int MarginY = 15;
    TColor BorderColor = 0x808080;
    TColor BackgroundColor = 0xFFFFFF;
    TKeyboardEvent OnKey;
    // Gate for key events: while false every event passes on untouched.
    bool Enabled = false;

    const std::vector<std::unique_ptr<TKXKeyboardButton>>& Buttons() const { return ButtonList; }
    // The first key with the scan code, or nullptr.
    TKXKeyboardButton* FindButton(int scanCode) const;

    // What the last key press typed under the layout's dead keys, besides the
    // character handed to OnKey: a dead key waiting for the key it composes
    // with (the press types nothing, yet it is a typing key), or the
    // character of a dead key that the key did not compose with, typed just
    // before the key's own.
    struct TTypedKey {
        bool DeadWaiting = false;
        std::uint8_t Accent = 0;
    };
    const TTypedKey& Typed() const { return LastTyped; }
    // The character of the dead key waiting for its next key, or 0.
    std::uint8_t WaitingDeadChar() const { return WaitingDead ? WaitingChar : 0; }
    // Whether the loaded layout gives any key an AltGr character. Without
    // one right Alt changes no key's character, as in the built-in layout.
    bool HasAltGr() const { return AltGrLevels; }
    // The composition tables of the loaded layout.
    const TDeadKeys& DeadKeys() const { return DeadKeyTables; }

    // The receiver of the key source.
    bool CALLBACK_Keyboard(std::uint32_t time, int scanCode, int virtualKey, bool down);

    // Removes and deletes every key.
    void Clear();
    // The 61 built-in keys with their geometry, scan codes, zones and home keys.
    void SetDefaultKeyboard();
    // The built-in US layout: types, characters and captions of the keys;
    // no AltGr characters, no dead keys, no ISO key.
    void SetDefaultLayout();
    // Frame and key colours by finger zone, and the key fonts.
    void SetDefaultPalette();
    // Sizes the control to hold every key.
    void ResetSize();
    // Works out every key's text again; call after changing keys' captions,
    // characters or fonts directly.
    void PrepareKeys();
    // Per-key face colours by scan code, over the palette's (display-only
    // keyboards); keys not in the map take their zone colour.
    void SetKeyColors(const std::map<int, TColor>& colors);

    // Applies a layout file over the built-in layout, with its AltGr
    // characters and dead keys; a file that gives the key left of Z (the ISO
    // key, scan code 86) adds it, shortening the left Shift key. Returns false and keeps
    // the keys as they were when the file cannot be read, is not well-formed,
    // is not a keyboard layout or has an entry with a scan code that is not
    // an integer; the last of these is also shown as a message, with the file
    // and the entry (ErrorText).
    // Set the character set first: characters the file gives as references or
    // in UTF-8 are converted to its code page (before any is set, to the code
    // page the file declares).
    bool LoadLayout(const std::string& fileName);
    const std::string& ErrorText() const { return LastError; }

    // The font character set of the keys' bytes (the base's alphabet).
    int Charset() const { return CanvasCharset; }
    void SetCharset(int charset);

    // The name that prefixes the remembered settings (objectName).
    std::string Name() const { return objectName().toStdString(); }

    // Remembered settings: Name + ".Visible", ".BorderColor", ".BackgroundColor",
    // ".Hint" (the mode's number) and ".HintDelay" (ms) in the section.
    // TOptions reads and writes like TIniOptions (ReadBool/ReadColor/
    // ReadInteger and the Write functions with section, key, value, and
    // optionally GetLastError). Both return false when the store reported a failure for
    // any of the settings (the settings are applied or written as far as
    // they could be).
    template <class TOptions> bool LoadState(TOptions& options, const std::string& section);
    template <class TOptions> bool SaveState(TOptions& options, const std::string& section);

    // Modifier and Caps Lock state as of the key event being handled.
    static bool IsShiftPressed();
    static bool IsCtrlPressed();
    static bool IsAltPressed();
    static bool IsCapsLockOn();
    static bool IsAltGrPressed();

    // The next-key hint. The owner tells it the character to type next (0:
    // none); the keyboard lights its keys as the hint's mode and delay say.
    void SetHintCharacter(std::uint8_t character);
    // The keys that would be lit for a character under the loaded layout,
    // with Caps Lock off or on (on, a capital letter needs no Shift and a
    // small one does).
    const THintKeys& HintKeysFor(std::uint8_t character, bool capsLock = false) const
    {
        return HintTables[capsLock ? 1 : 0][character];
    }
    TKeyHint& Hint() { return KeyHint; }
    const TKeyHint& Hint() const { return KeyHint; }
    // Called after the lit keys changed (TKeyHint::Lit).
    std::function<void()> OnHintChange;
    // The face and the outline of a lit key whose finger has the zone.
    static TColor HintColor(int zone);
    static TColor HintBorderColor(int zone);

    QSize sizeHint() const override { return size(); }

    // Asks for a repaint of one key's rectangle. During a key event the
    // rectangles are gathered and handed over at once.
    void InvalidateKey(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FlushInvalidKeys();
    // The character a key press types, dead keys considered (LastTyped).
    std::uint8_t TypeKey(TKXKeyboardButton* key, int scanCode, bool repeat);
    void SetWaitingDead(TKXKeyboardButton* key, std::uint8_t deadChar);
    // Adds or removes the ISO key.
    void SetIsoKey(bool present);
    void ApplyPalette(TKXKeyboardButton& button);
    // Marks and repaints the keys whose hint changed.
    void HintChanged(const THintKeys& before);
    void MarkHinted(int scanCode, bool hinted, int zone);
    // Works out which keys light up for each character.
    void BuildHintTable();
    // Tells the hint the keys of the character as Caps Lock is now.
    void ApplyHintCharacter();
    // Samples the modifier state for every key and prepares the keys whose
    // look changed.
    void RefreshKeys();
    TKeyboardMode KeyboardMode;
    TKeyHint KeyHint;
    std::array<THintKeys, 256> HintTables[2]{}; // Caps Lock off, on
    std::uint8_t HintCharacter = 0;
    std::unique_ptr<TKeySubscription> Subscription;

    std::vector<std::unique_ptr<TKXKeyboardButton>> ButtonList;
    bool Gathering = false;
    std::vector<QRect> InvalidKeys;
    TDeadKeys DeadKeyTables;
    bool AltGrLevels = false;
    TKXKeyboardButton* WaitingDead = nullptr;
    std::uint8_t WaitingChar = 0;
    TTypedKey LastTyped;
    int CanvasCharset = 0;
    bool CharsetGiven = false;
    std::string LastError;
};

// Whether the last call on a store failed; a store without GetLastError
// never reports failures.
template <class TOptions> bool StoreReportsFailure(const TOptions& options)
{
    if constexpr (requires { options.GetLastError().empty(); })
        return !options.GetLastError().empty();
    else
        return false;
}

template <class TOptions> bool TKXKeyboard::LoadState(TOptions& options, const std::string& section)
{
    const std::string name = Name();
    bool ok = true;
    const bool visible = options.ReadBool(section, name + ".Visible", !isHidden());
    ok = !StoreReportsFailure(options) && ok;
    BorderColor = options.ReadColor(section, name + ".BorderColor", BorderColor);
    ok = !StoreReportsFailure(options) && ok;
    BackgroundColor = options.ReadColor(section, name + ".BackgroundColor", BackgroundColor);
    ok = !StoreReportsFailure(options) && ok;
    const int hint = options.ReadInteger(section, name + ".Hint", static_cast<int>(KeyHint.Mode()));
    ok = !StoreReportsFailure(options) && ok;
    const int delay = options.ReadInteger(section, name + ".HintDelay", KeyHint.Delay());
    ok = !StoreReportsFailure(options) && ok;
    KeyHint.SetDelay(delay);
    KeyHint.SetMode(HintModeFromInt(hint));
    setVisible(visible);
    update();
    return ok;
}

template <class TOptions> bool TKXKeyboard::SaveState(TOptions& options, const std::string& section)
{
    const std::string name = Name();
    bool ok = true;
    options.WriteBool(section, name + ".Visible", !isHidden());
    ok = !StoreReportsFailure(options) && ok;
    options.WriteColor(section, name + ".BorderColor", BorderColor);
    ok = !StoreReportsFailure(options) && ok;
    options.WriteColor(section, name + ".BackgroundColor", BackgroundColor);
    ok = !StoreReportsFailure(options) && ok;
    options.WriteInteger(section, name + ".Hint", static_cast<int>(KeyHint.Mode()));
    ok = !StoreReportsFailure(options) && ok;
    options.WriteInteger(section, name + ".HintDelay", KeyHint.Delay());
    ok = !StoreReportsFailure(options) && ok;
    return ok;
}
