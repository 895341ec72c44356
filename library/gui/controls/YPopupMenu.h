#pragma once
// YPopupMenu: a top-level window without a caption that lists YMenuItem
// entries and lets the user pick one with the mouse or the keys. It is a
// list box that owns its entries (a YListItemArray of menu items), so rows,
// selection, scrolling and row painting are the list box's; the menu adds
// its size (several columns when the entries do not fit the screen's
// height), placement at the pointer, the chain of open sub-menus, its keys,
// closing when another window is activated, and the runs and their result.
//
// Runs: ExecuteModal returns 1 when an entry was chosen and 2 when the menu
// closed without one (also for a chosen entry of command id -1); the chosen
// entry and its id stay readable. A menu opened by a menu bar (ownerControl)
// reports to the bar instead with a WindowNotice event whose Code is 1 or 2.
//
// Keys: a menu opened at the pointer (ExecuteModal, Open) or a sub-menu
// opened by hovering its entry has nothing selected for the keys: Return and
// space choose nothing (text typed while it holds the keyboard picks no
// entry, even with the pointer over one) until an arrow, Home, End or a page
// key selects one, or the code selects one (SetSelectedIndex); the first
// Down selects the first enabled entry, the first Up the last. A sub-menu
// opened by the Right key and the menu bar's menus start with their entry
// selected.
//
// The chain: childMenu and parentMenu link the open menus top to bottom.
// Sub-menus belong to their entries, not to the menu that shows them.
//
// YPopupMenuHost is the base of objects that offer a context menu: it makes
// a described menu on demand, lets its subclass fill it, opens it and hands
// the outcome back.

#include <cstdint>

#include "gui/controls/YListBox.h"
#include "gui/controls/YMenuItem.h"

class YButton;
struct YButtonClickArgs;
class YXmlNode;

class YPopupMenu : public YListBox {
 public:
  // The close report's event type.
  static constexpr int32_t CloseReport = YControlEvent::WindowNotice;
  // Window codes of the runs.
  static constexpr int32_t ResultChosen = 1;
  static constexpr int32_t ResultClosed = 2;

  // An empty menu window (hidden, 1 x 1) owned by the owner control's window.
  YPopupMenu(YControl* owner, const YString& name);
  ~YPopupMenu() override;

  // ---- the list box operations replaced here ----
  // Arrow and check columns, wrapped entries and columns up to the work area.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // The keys, focus-change closing, then the list box.
  int32_t OnEvent(YControlEvent* event) override;
  // The hand over an entry, "no" elsewhere.
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // Placed at the pointer and run modally: 1 chosen, 2 closed.
  int32_t ExecuteModal() override;
  // The same placement, shown without a loop.
  void Open() override;
  // The content zoom of the window it was opened from (fixed at
  // construction: the owner's and its parents' together): its text and rows
  // take the size of that window's.
  double GetStyleZoom() const override { return styleZoom; }
  // The sub-menu arrow column, then the list box's caption.
  void PaintItemCaption(YDrawer& drawer, const YCaptionRef& caption, YRect rect, uint8_t visual,
                        int32_t index) override;
  // A left-button release chooses the current entry.
  void OnItemClick(YControlEvent* event, int32_t index) override;

  // ---- entries ----
  // Appends the entry (owned by the menu); its index.
  int32_t AddItem(YMenuItem* item);
  // The entry at the index, or none.
  YMenuItem* GetMenuItem(int32_t index);

  // ---- the chain ----
  // Closes the open chain below this menu and opens the sub-menu beside the
  // entry's row; nothing when it is open already, only closing for none.
  void OpenSubmenu(YPopupMenu* submenu, int32_t index);
  // The enabled entry's sub-menu at the row (none for a disabled entry);
  // rows outside the entries do nothing.
  void OpenSubmenuAt(int32_t row);
  // SelectionChanged's handler: OpenSubmenuAt of the current row.
  void OnSelectionChanged(YEventArgs* args);
  // Chooses the current entry: a sub-menu entry opens it, a disabled entry
  // is ignored, any other is chosen and the chain closes with 1.
  void ChooseCurrentItem();
  // Closes the whole chain from its top menu with the code.
  void CloseChain(int32_t code);
  YPopupMenu* GetTopMenu();
  // Gives this menu's window the keyboard.
  void ActivateMenu();
  // Whether Return and space choose the current entry (see Keys above); on
  // selects the current entry for them and shows it.
  bool HasKeyboardSelection() const { return showCurrent && !pointerSelection; }
  void SetKeyboardSelection(bool on);
  // Whether the control is a menu of this menu's chain.
  bool IsInChain(const YControl* control);

  // Reads "item" children into entries, nested ones into owned described
  // sub-menus.
  void LoadMenuItems(const YXmlNode& node);

  YMenuItem* chosenItem = nullptr;
  int64_t resultId = -1;
  bool hasSubmenus = false;
  YPopupMenu* childMenu = nullptr;
  YPopupMenu* parentMenu = nullptr;
  // A menu bar that opened this menu; it gets the close report.
  YControl* ownerControl = nullptr;
  int32_t arrowGap = 12;
  // Entries measured on one line, never in columns.
  bool singleLine = false;
  // The "Close" button below the entries.
  YButton* closeButton = nullptr;

 protected:
  // Places the window at the pointer and clears the run's state.
  void PrepareRun();
  // The "Close" button: the chain closes without a choice.
  void OnCloseClicked(YButtonClickArgs* args);
  // Closes every open menu below this one and clears their child links.
  void CloseChildChain();
  // A moving key (arrows, Home, End, pages) in a menu without a keyboard
  // selection: selects the first or last enabled entry unless the pointer
  // shows one already (then the list box moves from it). True when handled.
  bool StartKeyboardSelection(int32_t key);
  // The entry shown was only pointed at: the keys do not choose it.
  bool pointerSelection = false;
  // The window owner given at construction (sub-menus of described menus
  // get the same).
  YControl* windowOwner;
  // The owner's content zoom when the menu was made.
  double styleZoom = 1.0;
};

// The menu whose description also gives its entries ("item" children with
// "text", "icon" and "id", nested to any depth).
class YDescribedPopupMenu : public YPopupMenu {
 public:
  YDescribedPopupMenu(YControl* owner, const YString& name) : YPopupMenu(owner, name) {}
  void LoadDescription(const YXmlNode& node) override;
};

class YPopupMenuHost;
// Opens the owner's context menu for the control (ShowPopupMenu).
void OpenMenuFor(YPopupMenuHost& owner, YControl* control);

class YPopupMenuHost {
 public:
  YPopupMenuHost() = default;
  YPopupMenuHost(const YPopupMenuHost&) = delete;
  YPopupMenuHost& operator=(const YPopupMenuHost&) = delete;
  virtual ~YPopupMenuHost();

  // Makes a new menu owned by the anchor (the previous one goes), has it
  // filled and opens it when it has entries.
  void ShowPopupMenu(YControl* anchor);
  // The window-closed handler: reports the outcome, then deletes the menu.
  void OnPopupMenuClosed(YEventArgs* args);
  // Connects the event of an element the host owns to OpenMenuForSender:
  // when it fires, the host's menu opens for the event's sender, which
  // must be a control (ShowPopupMenu with it as the anchor).
  void ConnectMenuRequest(YEvent<YEventArgs>& request);

  virtual void FillPopupMenu(YPopupMenu& menu) = 0;
  // The chosen command id (-1 when nothing was chosen).
  virtual void OnPopupMenuCommand(YPopupMenu& menu, int32_t id, YControl* anchor) = 0;

  YPopupMenu* menu = nullptr;
  YControl* anchorControl = nullptr;

 private:
  // Receives the window-closed event for the host.
  struct Receiver : YEventReceiver {
    YPopupMenuHost* Host = nullptr;
    void OnClosed(YEventArgs* args) { Host->OnPopupMenuClosed(args); }
    void OpenMenuForSender(YEventArgs* args) {
      if (args != nullptr && args->Sender != nullptr) OpenMenuFor(*Host, static_cast<YControl*>(args->Sender));
    }
  };
  Receiver receiver;
};
