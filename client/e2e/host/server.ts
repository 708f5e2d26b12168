// The test server: serves a built client bundle to a plain browser page and
// forwards the page's bridge (see data/host.ts) to a real nivakha-host:
//   POST /__nivakha/invoke {cmd, args} -> {ok: result} or {error: text}
//   GET  /__nivakha/events             -> server-sent events {event, payload}
// Shell services (commands named shell_*) have no window here; the server
// answers the few that make sense without one, and the rest with an error.
// shell_close imitates the window's close button: the page gets the event
// close-requested, and the server notes shell_close_hold / shell_close_done.
// The folder and file choosers answer with what the test put in `dialogs`.
// A restore ends the host as it ends the program: what was still being asked
// is never answered, and a fresh host starts on the same data folder for the
// page the test loads next (the program starting afresh).
import { execFileSync } from 'node:child_process';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import { readFile } from 'node:fs/promises';
import type { AddressInfo } from 'node:net';
import path from 'node:path';
import { HostProcess, type Reply } from './host-process';

const CONTENT_SECURITY_POLICY =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; " +
  "img-src 'self' data: blob:; connect-src 'self' ipc: https://orvalis.in";

const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
};

export interface ServerOptions {
  hostProgram: string;
  bundleDir: string;
  /** XDG_DATA_HOME of the host: its data folder is <dataHome>/in.orvalis.vahro. */
  dataHome: string;
  /** Where shell_documents_folder points. */
  documentsFolder?: string;
}

export interface DialogAnswers {
  /** What shell_choose_folder answers (null: cancelled). */
  folder: string | null;
  /** What shell_open_file answers (null: cancelled). */
  file: string | null;
}

export interface TestServer {
  url: string;
  /** The shell commands the page sent, in order. */
  readonly shellCalls: readonly string[];
  /** The arguments of the folder and file choosers, in order. */
  readonly dialogCalls: readonly { cmd: string; args: unknown }[];
  readonly dialogs: DialogAnswers;
  /** How many times the host restarted after a restore. */
  readonly restarts: number;
  close(): Promise<void>;
}

/** The version the host was built with, as the window program reports it. */
function hostVersion(hostProgram: string): string {
  return execFileSync(hostProgram, ['--version'], { encoding: 'utf8' })
    .trim()
    .replace(/^nivakha-host /, '');
}

function shellAnswer(cmd: string, options: ServerOptions, dialogs: DialogAnswers, version: string): Reply {
  switch (cmd) {
    case 'shell_choose_folder':
      return { ok: dialogs.folder };
    case 'shell_open_file':
      return { ok: dialogs.file };
    case 'shell_app_version':
      return { ok: version };
    case 'shell_path_separator':
      return { ok: '/' };
    case 'shell_documents_folder':
      return { ok: options.documentsFolder ?? options.dataHome };
    case 'shell_is_maximised':
      return { ok: false };
    case 'shell_theme':
      return { ok: 'light' };
    case 'shell_close':
    case 'shell_close_hold':
    case 'shell_close_done':
    case 'shell_minimise':
    case 'shell_toggle_maximise':
    case 'shell_set_theme':
    case 'shell_start_drag':
    case 'shell_start_resize':
      return { ok: null };
    default:
      return { error: `${cmd} is not available in the test server` };
  }
}

async function body(request: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks).toString('utf8');
}

export async function startServer(options: ServerOptions): Promise<TestServer> {
  const listeners = new Set<ServerResponse>();
  const shellCalls: string[] = [];
  const dialogCalls: { cmd: string; args: unknown }[] = [];
  const dialogs: DialogAnswers = { folder: null, file: null };
  const version = hostVersion(options.hostProgram);
  let restarts = 0;
  const send = (event: string, payload: unknown) => {
    const line = `data: ${JSON.stringify({ event, payload })}\n\n`;
    for (const response of listeners) response.write(line);
  };
  let ended: HostProcess | null = null;
  const start = (): HostProcess =>
    new HostProcess(options.hostProgram, options.dataHome, (event, payload) => {
      if (event === 'restart') {
        ended = host;
        restarts++;
        host = start();
      }
      send(event, payload);
    });
  let host = start();

  const server = createServer((request, response) => {
    void (async () => {
      const url = new URL(request.url ?? '/', 'http://localhost');
      if (url.pathname === '/__nivakha/invoke' && request.method === 'POST') {
        let reply: Reply;
        try {
          const { cmd, args } = JSON.parse(await body(request)) as { cmd: string; args: unknown };
          if (cmd.startsWith('shell_')) {
            shellCalls.push(cmd);
            if (cmd === 'shell_choose_folder' || cmd === 'shell_open_file') dialogCalls.push({ cmd, args });
            reply = shellAnswer(cmd, options, dialogs, version);
            if (cmd === 'shell_close') send('close-requested', null);
          } else {
            const asked = host;
            reply = await asked.invoke(cmd, args ?? {});
            // The host that restarted answers nothing more, as the program that restarts.
            if (asked === ended) return;
          }
        } catch (e) {
          reply = { error: `bad request: ${String(e)}` };
        }
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end(JSON.stringify(reply));
        return;
      }
      if (url.pathname === '/__nivakha/events') {
        response.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-store' });
        response.write(': connected\n\n');
        listeners.add(response);
        request.on('close', () => listeners.delete(response));
        return;
      }
      const relative =
        url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname).replace(/^\/+/, '');
      const file = path.resolve(options.bundleDir, relative);
      if (!file.startsWith(path.resolve(options.bundleDir) + path.sep)) {
        response.writeHead(404).end();
        return;
      }
      try {
        const content = await readFile(file);
        response.writeHead(200, {
          'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
          'Content-Security-Policy': CONTENT_SECURITY_POLICY,
          'Cache-Control': 'no-store',
        });
        response.end(content);
      } catch {
        response.writeHead(404).end('not found');
      }
    })();
  });

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    shellCalls,
    dialogCalls,
    dialogs,
    get restarts() {
      return restarts;
    },
    async close() {
      for (const response of listeners) response.end();
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      await host.stop();
    },
  };
}
