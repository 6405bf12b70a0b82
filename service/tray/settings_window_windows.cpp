/*
 * Builds the settings form from a table of control rows, fills it from the saved file when shown,
 * and reads its fields back into TraySettings for the test, the model list and the save. The test
 * and the model list run on detached worker threads. Each worker hands a heap-allocated result to
 * the window with a posted message, and the window procedure takes ownership back and frees it.
 * The save runs on the window's thread and stops at the first failing step. The State holding the
 * apply callback travels from the constructor through the create parameters into GWLP_USERDATA.
 */
#include "tray/settings_window.h"

#include <memory>
#include <thread>
#include <vector>

#include "backends/backend_factory.h"
#include "config/config_file.h"
#include "config/protected_key.h"
#include "tray/model_list.h"
#include "tray/outcome_words.h"
#include "tray/provider_choices.h"
#include "tray/settings_file.h"
#include "tray/start_at_log_on.h"
#include "tray/tray_texts.h"
#include "tray/tray_window_names.h"
#include "tray/user_files.h"
#include "tray/wide_text.h"
#include "tray/window_parts.h"

namespace tray {

struct SettingsWindow::State {
  ApplySettings apply;
};

namespace {

constexpr int kLabelWidth = 120;
constexpr int kFieldLeft = 140;
constexpr int kFieldWidth = 300;

// Positions are client coordinates inside the 460 by 354 area set in the constructor. The fallback
// boxes use ids base+1 to base+4 and must follow ProviderChoices' order after the sample, because
// FallbackBox finds them by list position.
const ControlRow kControls[] = {
    {0, L"STATIC", texts::kProvider, SS_RIGHT, 10, 19, kLabelWidth, 20},
    {kControlProvider, L"COMBOBOX", nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kFieldLeft, 16, kFieldWidth, 200},
    {0, L"STATIC", texts::kKey, SS_RIGHT, 10, 53, kLabelWidth, 20},
    {kControlKey, L"EDIT", nullptr, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP, kFieldLeft, 50, kFieldWidth, 24},
    {0, L"STATIC", texts::kRegion, SS_RIGHT, 10, 87, kLabelWidth, 20},
    {kControlRegion, L"EDIT", nullptr, ES_AUTOHSCROLL | WS_TABSTOP, kFieldLeft, 84, kFieldWidth, 24},
    {0, L"STATIC", texts::kEndpoint, SS_RIGHT, 10, 121, kLabelWidth, 20},
    {kControlEndpoint, L"EDIT", nullptr, ES_AUTOHSCROLL | WS_TABSTOP, kFieldLeft, 118, kFieldWidth, 24},
    {0, L"STATIC", texts::kModel, SS_RIGHT, 10, 155, kLabelWidth, 20},
    {kControlModel, L"COMBOBOX", nullptr, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, kFieldLeft, 152, 190, 200},
    {kControlRefreshModels, L"BUTTON", texts::kRefreshModels, BS_PUSHBUTTON | WS_TABSTOP, 340, 151, 100, 26},
    {0, L"STATIC", texts::kFallback, SS_RIGHT, 10, 189, kLabelWidth, 20},
    {kControlFallbackBase + 1, L"BUTTON", "DeepL", BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft, 186, 62, 22},
    {kControlFallbackBase + 2, L"BUTTON", "Azure", BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft + 64, 186, 62, 22},
    {kControlFallbackBase + 3, L"BUTTON", "LibreTranslate", BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft + 128, 186, 104, 22},
    {kControlFallbackBase + 4, L"BUTTON", "OpenAI", BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft + 234, 186, 70, 22},
    {kControlKeepHistory, L"BUTTON", texts::kKeepHistory, BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft, 218, 130, 22},
    {kControlStartAtLogOn, L"BUTTON", texts::kStartAtLogOn, BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft + 140, 218, 160, 22},
    {kControlStatus, L"STATIC", nullptr, SS_LEFT | SS_NOPREFIX, 20, 252, 420, 52},
    {kControlTest, L"BUTTON", texts::kTest, BS_PUSHBUTTON | WS_TABSTOP, 20, 312, 90, 28},
    {kControlSave, L"BUTTON", texts::kSave, BS_DEFPUSHBUTTON | WS_TABSTOP, 250, 312, 90, 28},
    {kControlClose, L"BUTTON", texts::kClose, BS_PUSHBUTTON | WS_TABSTOP, 350, 312, 90, 28},
};

// The fallback boxes, one per provider after the sample, by their place in the list.
HWND FallbackBox(HWND window, std::size_t provider) {
  // The id is the base plus the provider's index in ProviderChoices; index 0, the sample, has no
  // box.
  return GetDlgItem(window, static_cast<int>(kControlFallbackBase + provider));
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND box, bool on) { SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

HWND Control(HWND window, WORD id) { return GetDlgItem(window, id); }

SettingsWindow::State* StateOf(HWND window) {
  return reinterpret_cast<SettingsWindow::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void SetStatus(HWND window, const std::string& utf8) { SetText(Control(window, kControlStatus), utf8); }

const ProviderChoice& ChosenProvider(HWND window) {
  const LRESULT index = SendMessageW(Control(window, kControlProvider), CB_GETCURSEL, 0, 0);
  const std::vector<ProviderChoice>& choices = ProviderChoices();
  // CB_ERR (-1) when nothing is selected, or any index past the list, falls back to entry 0, the
  // sample.
  return choices[index >= 0 && static_cast<std::size_t>(index) < choices.size() ? static_cast<std::size_t>(index) : 0];
}

// The fields a provider does not use are turned off, so nothing typed there is mistaken
// for a setting.
void EnableFieldsFor(HWND window) {
  const ProviderChoice& choice = ChosenProvider(window);
  const bool sample = std::string(choice.backend) == "sample";
  EnableWindow(Control(window, kControlKey), choice.usesKey);
  EnableWindow(Control(window, kControlRegion), choice.usesRegion);
  EnableWindow(Control(window, kControlEndpoint), !sample);
  EnableWindow(Control(window, kControlModel), choice.usesModel);
  EnableWindow(Control(window, kControlRefreshModels), choice.usesModel);
  // The sample takes no part in a fallback, and a provider cannot stand in for itself.
  for (std::size_t i = 1; i < ProviderChoices().size(); ++i) {
    // Choosing the sample turns every box off; choosing another provider turns off only that
    // provider's own box.
    EnableWindow(FallbackBox(window, i), !sample && ProviderChoices()[i].backend != choice.backend);
  }
}

TraySettings OnScreen(HWND window) {
  const ProviderChoice& choice = ChosenProvider(window);
  TraySettings settings;
  settings.backend = choice.backend;
  if (choice.usesKey) settings.key = TextOf(Control(window, kControlKey));
  if (choice.usesRegion) settings.region = TextOf(Control(window, kControlRegion));
  if (std::string(choice.backend) != "sample") settings.endpoint = TextOf(Control(window, kControlEndpoint));
  if (choice.usesModel) settings.model = TextOf(Control(window, kControlModel));
  settings.keepHistory = Checked(Control(window, kControlKeepHistory));
  for (std::size_t i = 1; i < ProviderChoices().size(); ++i) {
    HWND box = FallbackBox(window, i);
    // Disabled boxes are skipped even when checked, so the chosen provider never lists itself and
    // the sample gets no fallback.
    if (IsWindowEnabled(box) && Checked(box)) settings.fallback.push_back(ProviderChoices()[i].backend);
  }
  return settings;
}

void ShowOnScreen(HWND window, const TraySettings& settings) {
  // The combo's items were added in ProviderChoices' order, so the list index is the item index.
  // An unknown backend shows as the sample.
  SendMessageW(Control(window, kControlProvider), CB_SETCURSEL, ProviderIndex(settings.backend), 0);
  SetText(Control(window, kControlKey), settings.key);
  SetText(Control(window, kControlRegion), settings.region);
  SetText(Control(window, kControlEndpoint), settings.endpoint);
  SetText(Control(window, kControlModel), settings.model);
  // This box reflects the registry's Run value, not the file.
  Check(Control(window, kControlStartAtLogOn), StartsAtLogOn());
  Check(Control(window, kControlKeepHistory), settings.keepHistory);
  for (std::size_t i = 1; i < ProviderChoices().size(); ++i) {
    bool listed = false;
    for (const std::string& name : settings.fallback) listed = listed || name == ProviderChoices()[i].backend;
    Check(FallbackBox(window, i), listed);
  }
  // Runs last, so the enabled state matches the provider just selected.
  EnableFieldsFor(window);
}

// The settings as saved, the protected key decrypted; the defaults when there is no file.
TraySettings SavedSettings() {
  const std::optional<std::string> text = ReadWholeFile(SettingsFilePath());
  // No file, or text the gateway cannot parse, gives the defaults.
  if (!text) return {};
  const gateway::FileResult read = gateway::ParseConfigText(*text, Utf8(SettingsFilePath()));
  if (!read.settings) return {};
  TraySettings settings = SettingsFrom(*read.settings);
  const auto own = read.settings->backends.find(settings.backend);
  if (own != read.settings->backends.end() && own->second.keyProtected) {
    // A key that cannot be decrypted shows as an empty field.
    settings.key = gateway::UnprotectKey(*own->second.keyProtected).value_or("");
  }
  return settings;
}

gateway::BackendSettings BackendSettingsOf(const TraySettings& settings) {
  gateway::BackendSettings backend;
  backend.key = settings.key;
  backend.region = settings.region;
  backend.endpoint = settings.endpoint;
  backend.model = settings.model;
  return backend;
}

// What is missing before a test can run, in words; empty when nothing.
std::string MissingFor(const TraySettings& settings) {
  const gateway::BackendInfo* info = gateway::FindBackend(settings.backend);
  // An unknown backend is left for MakeBackend to report in its own words.
  if (info == nullptr) return {};
  if (info->keyRequired && settings.key.empty()) return "请先填写密钥。";
  return {};
}

// Runs on a worker thread; the window gets the words.
void RunTest(HWND window, TraySettings settings) {
  std::string problem;
  std::unique_ptr<gateway::Backend> backend = gateway::MakeBackend(
      settings.backend, BackendSettingsOf(settings), gateway::MakeUpstreamClient({}), &problem);
  auto words = std::make_unique<std::string>();
  std::string checked;
  if (backend) checked = backend->CheckAtStart();
  if (!backend) {
    *words = "设置有误：" + problem;
  } else if (!backend->Usable()) {
    // The gateway would not start with these settings either (a chat server listing
    // several models, none chosen): its own line says why.
    while (!checked.empty() && checked.back() == '\n') checked.pop_back();
    *words = "设置有误：" + checked;
  } else {
    gateway::TranslationRequest request;
    request.text = kTestText;
    // The fixed test text goes from Chinese to English, so a usable provider answers with a real
    // translation.
    request.from = "zh-CHS";
    request.to = "en";
    *words = TestOutcomeWords(backend->Translate(request));
  }
  // The string goes to the window only if the post succeeds, and then OnTestDone owns it. If the
  // post fails, the unique_ptr still owns it and frees it on return.
  if (PostMessageW(window, kTestDoneMessage, 0, reinterpret_cast<LPARAM>(words.get()))) words.release();
}

void RunModelList(HWND window, TraySettings settings) {
  gateway::UpstreamTimeouts timeouts;
  // Bounds the whole model-list request to ten seconds.
  timeouts.total = std::chrono::seconds(10);
  const gateway::UpstreamResponse response =
      gateway::MakeUpstreamClient({})->Send(ModelListRequest(settings.endpoint, settings.key), timeouts);
  auto ids = std::make_unique<std::vector<std::string>>(ModelIds(response));
  // Same hand-over as in RunTest: released only once the message is queued; otherwise it is freed
  // here.
  if (PostMessageW(window, kModelsDoneMessage, 0, reinterpret_cast<LPARAM>(ids.get()))) ids.release();
}

void OnTest(HWND window) {
  const TraySettings settings = OnScreen(window);
  const std::string missing = MissingFor(settings);
  if (!missing.empty()) {
    SetStatus(window, missing);
    return;
  }
  // Test stays off until OnTestDone turns it back on, so the button cannot start a second test
  // while one runs.
  EnableWindow(Control(window, kControlTest), FALSE);
  SetStatus(window, texts::kTesting);
  // The thread gets a copy of the settings and the window handle; it reads no controls itself.
  std::thread(RunTest, window, settings).detach();
}

void OnRefreshModels(HWND window) {
  EnableWindow(Control(window, kControlRefreshModels), FALSE);
  // The fields are read here on the window's thread, before the worker starts.
  std::thread(RunModelList, window, OnScreen(window)).detach();
}

void OnSave(HWND window) {
  const TraySettings settings = OnScreen(window);
  std::string protectedKey;
  // An empty key leaves protectedKey empty, which removes both key entries from the provider's
  // table.
  if (!settings.key.empty()) {
    const std::optional<std::string> sealed = gateway::ProtectKey(settings.key);
    if (!sealed) {
      SetStatus(window, texts::kKeyNotProtected);
      return;
    }
    protectedKey = *sealed;
  }
  const std::wstring path = SettingsFilePath();
  // A missing file reads as empty text, so the new file is built from scratch.
  const SettingsText updated = UpdatedSettingsText(ReadWholeFile(path).value_or(""), settings, protectedKey);
  if (!updated.text) {
    SetStatus(window, texts::kSettingsUnreadable + Utf8(path) + "：" + updated.problem);
    return;
  }
  // Steps run in order: file, then Run value, then restart. A failure stops the rest; for example,
  // a refused Run value leaves the file saved but the gateway on its old settings.
  if (!ReplaceFile(path, *updated.text)) {
    SetStatus(window, texts::kSaveFailed + Utf8(path));
    return;
  }
  const bool startAtLogOn = Checked(Control(window, kControlStartAtLogOn));
  if (!SetStartAtLogOn(startAtLogOn, ProgramPath())) {
    SetStatus(window, texts::kRunKeyFailed);
    return;
  }
  // apply restarts the gateway from the file just written; its non-empty answer replaces the saved
  // message.
  const std::string problem = StateOf(window)->apply();
  SetStatus(window, problem.empty() ? texts::kSaved : problem);
}

void OnTestDone(HWND window, LPARAM words) {
  // Takes ownership back from RunTest, so the string is freed when this returns.
  std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(words));
  EnableWindow(Control(window, kControlTest), TRUE);
  SetStatus(window, *text);
}

void OnModelsDone(HWND window, LPARAM list) {
  std::unique_ptr<std::vector<std::string>> ids(reinterpret_cast<std::vector<std::string>*>(list));
  EnableWindow(Control(window, kControlRefreshModels), TRUE);
  // An empty list leaves the combo's entries and text as they were.
  if (ids->empty()) {
    SetStatus(window, texts::kModelsNotFound);
    return;
  }
  HWND model = Control(window, kControlModel);
  const std::string typed = TextOf(model);
  SendMessageW(model, CB_RESETCONTENT, 0, 0);
  for (const std::string& id : *ids) SendMessageW(model, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(id).c_str()));
  // Typed text is kept. For example, with "m2" typed and ids {"m1","m2"}, the field still reads
  // "m2"; with nothing typed it becomes "m1".
  SetText(model, typed.empty() ? ids->front() : typed);
  SetStatus(window, texts::kModelsFound);
}

void OnCommand(HWND window, WORD id, WORD notification) {
  switch (id) {
    case kControlProvider:
      // Both the selection change and the confirmed selection refresh which fields are enabled.
      if (notification == CBN_SELCHANGE || notification == CBN_SELENDOK) EnableFieldsFor(window);
      break;
    case kControlTest: OnTest(window); break;
    case kControlRefreshModels: OnRefreshModels(window); break;
    case kControlSave: OnSave(window); break;
    case kControlClose:
    // IDCANCEL comes from Escape when the tray's message loop passes keys through IsDialogMessage;
    // like Close, it only hides.
    case IDCANCEL: ShowWindow(window, SW_HIDE); break;
    default: break;
  }
}

void OnCreate(HWND window, const CREATESTRUCTW* create) {
  // The State pointer created in the constructor arrives as the create parameter; from here on
  // StateOf finds it.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  MakeControls(window, kControls, sizeof kControls / sizeof kControls[0]);
  HWND provider = Control(window, kControlProvider);
  for (const ProviderChoice& choice : ProviderChoices()) {
    // Items are added in ProviderChoices' order and the combo has no sort style, so item i is
    // choice i.
    SendMessageW(provider, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(choice.label).c_str()));
  }
}

LRESULT CALLBACK SettingsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam), HIWORD(wParam)); return 0;
    case kTestDoneMessage: OnTestDone(window, lParam); return 0;
    case kModelsDoneMessage: OnModelsDone(window, lParam); return 0;
    // Closing hides the window; only the destructor destroys it.
    case WM_CLOSE: ShowWindow(window, SW_HIDE); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

bool SettingsWindow::RegisterClass(HINSTANCE instance, HICON icon) {
  return RegisterVisibleClass(instance, icon, SettingsProcedure, kSettingsWindowClass);
}

SettingsWindow::SettingsWindow(HINSTANCE instance, ApplySettings apply) {
  auto state = std::make_unique<State>();
  state->apply = std::move(apply);
  // The rectangle is the client area; AdjustWindowRectEx grows it to the outer size for this
  // style.
  RECT frame{0, 0, 460, 354};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kSettingsWindowClass, Wide(texts::kSettingsTitle).c_str(), style,
                            CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                            nullptr, nullptr, instance, state.get());
  // Once the window exists it owns State until the destructor; if creation failed, the unique_ptr
  // frees it.
  if (window_ != nullptr) state.release();
}

SettingsWindow::~SettingsWindow() {
  if (window_ == nullptr) return;
  // Takes State back and clears the window's pointer before destroying it; State is freed when the
  // destructor ends.
  std::unique_ptr<State> state(StateOf(window_));
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void SettingsWindow::Show(const std::string& note) {
  if (window_ == nullptr) return;
  // Fields are refilled from the file only when the window is hidden, so a second Show keeps edits
  // in an open window. A visible window only takes a non-empty note.
  if (!IsWindowVisible(window_)) {
    ShowOnScreen(window_, SavedSettings());
    SetStatus(window_, note);
  } else if (!note.empty()) {
    SetStatus(window_, note);
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

}  // namespace tray
