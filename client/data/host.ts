// The one module that talks to the host. Everything else in the client calls
// invoke(), listen() and the typed shell services below, never the channel.
//
// Two channels carry the same messages:
// - in the program's window, the web view's script message handler
//   `window.webkit.messageHandlers.nivakha` (one promise per command) and
//   events delivered by the host calling `window.__nivakhaEvent`;
// - in a plain browser page served by the test server (e2e/server.ts), HTTP
//   POST /__nivakha/invoke and the event stream GET /__nivakha/events, which
//   the server forwards to and from a real nivakha-host.
//
// Every command settles: it resolves with the parsed JSON result or rejects
// with the host's error text (a string).

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
export type Args = Record<string, unknown>;

interface NativeChannel {
  postMessage(message: { cmd: string; args: Args }): Promise<unknown>;
}

interface HostWindow {
  webkit?: { messageHandlers?: { nivakha?: NativeChannel } };
  __nivakhaEvent?: (event: string, payload: unknown) => void;
}

const hostWindow = globalThis as unknown as HostWindow;

export const INVOKE_PATH = '/__nivakha/invoke';
export const EVENTS_PATH = '/__nivakha/events';

function errorText(e: unknown): string {
  if (typeof e === 'string') return e;
  if (e instanceof Error) return e.message;
  return String(e);
}

async function sendNative(channel: NativeChannel, cmd: string, args: Args): Promise<unknown> {
  let text: unknown;
  try {
    text = await channel.postMessage({ cmd, args });
  } catch (e) {
    throw errorText(e);
  }
  if (typeof text !== 'string') throw `the host answered ${cmd} with no result`;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw `the host answered ${cmd} with malformed JSON`;
  }
}

async function sendForwarded(cmd: string, args: Args): Promise<unknown> {
  // Events a command causes (db-upgrading) must not be missed: commands wait
  // until the event stream is connected.
  connectEvents();
  await eventsOpen;
  let reply: unknown;
  try {
    const response = await fetch(INVOKE_PATH, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ cmd, args }),
    });
    reply = await response.json();
  } catch (e) {
    throw `no host to answer ${cmd}: ${errorText(e)}`;
  }
  if (reply !== null && typeof reply === 'object') {
    if ('error' in reply) throw String((reply as { error: unknown }).error);
    if ('ok' in reply) return (reply as { ok: unknown }).ok;
  }
  throw `the host answered ${cmd} with malformed JSON`;
}

/** Sends one command and settles as invoke() does: the result, or a rejection with the error text. */
export type Transport = (cmd: string, args: Args) => Promise<unknown>;
let transport: Transport | null = null;

/** Runs a host command; resolves with its result, rejects with the error text. */
export function invoke<T = Json>(command: string, args: Args = {}): Promise<T> {
  const channel = hostWindow.webkit?.messageHandlers?.nivakha;
  const sent = transport
    ? transport(command, args)
    : channel
      ? sendNative(channel, command, args)
      : sendForwarded(command, args);
  return sent as Promise<T>;
}

/**
 * For code running in Node (the data layer's tests, benchmarks), which has neither the window's
 * channel nor the test server: routes every command through `send`, or back to the usual
 * channels when null. Returns the function through which the caller delivers host events.
 */
export function setTransport(send: Transport | null): (event: string, payload: unknown) => void {
  transport = send;
  return deliver;
}

type Handler = (payload: unknown) => void;
const handlers = new Map<string, Set<Handler>>();
let eventsConnected = false;
let eventsOpen: Promise<void> = Promise.resolve();

function deliver(event: string, payload: unknown): void {
  for (const handler of [...(handlers.get(event) ?? [])]) {
    try {
      handler(payload);
    } catch (e) {
      console.error(`handler of host event ${event} failed`, e);
    }
  }
}

function connectEvents(): void {
  if (eventsConnected) return;
  eventsConnected = true;
  hostWindow.__nivakhaEvent = deliver;
  if (!hostWindow.webkit?.messageHandlers?.nivakha && typeof EventSource !== 'undefined') {
    const source = new EventSource(EVENTS_PATH);
    eventsOpen = new Promise((resolve) => {
      source.addEventListener('open', () => resolve(), { once: true });
      source.addEventListener('error', () => resolve(), { once: true });
    });
    source.onmessage = (message: MessageEvent<string>) => {
      const { event, payload } = JSON.parse(message.data) as { event: string; payload: unknown };
      deliver(event, payload);
    };
  }
}

/** Subscribes to a host event; returns the function that unsubscribes. */
export function listen<T = unknown>(event: string, handler: (payload: T) => void): () => void {
  connectEvents();
  let set = handlers.get(event);
  if (!set) {
    set = new Set();
    handlers.set(event, set);
  }
  const h = handler as Handler;
  set.add(h);
  return () => {
    set.delete(h);
  };
}

// ---- Shell services -------------------------------------------------------

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface FileDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

/** The chosen file, or null when the user cancelled. */
export const openFileDialog = (options: FileDialogOptions = {}) =>
  invoke<string | null>('shell_open_file', { ...options });
// Test builds only: a window test cannot reach the native dialogs, so it gives the answer beforehand
// and reads what the save dialog was asked to propose.
const saveAnswers: Array<string | null> = [];
const saveDialogsAsked: FileDialogOptions[] = [];
export const saveFileDialog = (options: FileDialogOptions = {}): Promise<string | null> => {
  if (import.meta.env.MODE === 'test' && saveAnswers.length > 0) {
    saveDialogsAsked.push(options);
    return Promise.resolve(saveAnswers.shift() ?? null);
  }
  return invoke<string | null>('shell_save_file', { ...options });
};
const folderAnswers: Array<string | null> = [];
export const chooseFolderDialog = (
  options: Omit<FileDialogOptions, 'filters'> = {},
): Promise<string | null> => {
  if (import.meta.env.MODE === 'test' && folderAnswers.length > 0) {
    return Promise.resolve(folderAnswers.shift() ?? null);
  }
  return invoke<string | null>('shell_choose_folder', { ...options });
};

export const documentsFolder = () => invoke<string>('shell_documents_folder');
export const openUrl = (url: string) => invoke<null>('shell_open_url', { url });
export const appVersion = () => invoke<string>('shell_app_version');
export const pathSeparator = () => invoke<string>('shell_path_separator');

export const minimiseWindow = () => invoke<null>('shell_minimise');
export const toggleMaximiseWindow = () => invoke<null>('shell_toggle_maximise');
export const isMaximised = () => invoke<boolean>('shell_is_maximised');
export type Theme = 'light' | 'dark';
export const nativeTheme = () => invoke<Theme>('shell_theme');
/** Asks the window to close, as its close button does: close-requested handlers run first. */
export const closeWindow = () => invoke<null>('shell_close');

export const clipboardWriteText = (text: string) => invoke<null>('shell_clipboard_write', { text });
export const clipboardReadText = () => invoke<string>('shell_clipboard_read');

export const printWindow = () => invoke<null>('print_window');
/**
 * Writes the window's pages as a PDF. `words`: the pages' Gujarati words, which the host makes the
 * PDF give back as written when its text is copied or extracted.
 */
export const savePdf = (path: string, words: readonly string[] = []) =>
  invoke<null>('save_pdf', words.length > 0 ? { path, words } : { path });

// Files written for the user outside the data folder, each whole or not at all (ARCHITECTURE.md, Files out).
export const createFolder = (path: string) => invoke<null>('create_folder', { path });
export const writeTextFile = (path: string, text: string) => invoke<null>('write_text_file', { path, text });
export interface FileDigest {
  size: number;
  sha256: string;
}
export const hashFile = (path: string) => invoke<FileDigest>('hash_file', { path });

export interface WindowSize {
  width: number;
  height: number;
  maximised: boolean;
}
export const onResized = (handler: (size: WindowSize) => void) => listen<WindowSize>('resized', handler);
export const onThemeChanged = (handler: (theme: Theme) => void) => listen<Theme>('theme-changed', handler);

// The close flow: the host sends close-requested; we tell it the work has
// started (it then waits up to ten minutes instead of a few seconds), run
// every close handler in the order they were added (a failing one does not
// stop the others), and let the window close.
const closeHandlers: Array<() => unknown> = [];
let closing = false;

async function runClose(): Promise<void> {
  if (closing) return;
  closing = true;
  await invoke('shell_close_hold').catch(() => undefined);
  for (const handler of [...closeHandlers]) {
    try {
      await handler();
    } catch (e) {
      console.error('close-time work failed', e);
    }
  }
  await invoke('shell_close_done').catch(() => undefined);
}

/** Adds work to do before the window closes; returns the function that removes it. */
export function onCloseRequested(handler: () => unknown): () => void {
  closeHandlers.push(handler);
  return () => {
    const i = closeHandlers.indexOf(handler);
    if (i >= 0) closeHandlers.splice(i, 1);
  };
}

listen('close-requested', () => void runClose());

// Test builds of the client hand this module to test drivers (WebDriver,
// Playwright); production bundles leave it out.
if (import.meta.env.MODE === 'test') {
  (globalThis as Record<string, unknown>).nivakhaHost = {
    invoke,
    listen,
    onCloseRequested,
    appVersion,
    pathSeparator,
    documentsFolder,
    savePdf,
    answerSaveDialog: (path: string | null) => saveAnswers.push(path),
    answerFolderDialog: (path: string | null) => folderAnswers.push(path),
    saveDialogsAsked: () => saveDialogsAsked,
  };
}
