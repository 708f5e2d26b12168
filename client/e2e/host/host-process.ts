// A real nivakha-host child process, spoken to in JSON lines: one request
// line per command, one reply line each (in any order), event lines between.
import { isAscii } from 'node:buffer';
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';

export type Reply = { ok: unknown } | { error: string };

export class HostProcess {
  private readonly child: ChildProcessWithoutNullStreams;
  private nextId = 1;
  private readonly waiting = new Map<number, (reply: Reply) => void>();
  private gone = false;
  /** Settles when the process has ended, with its exit code. */
  readonly exited: Promise<number | null>;

  /**
   * Starts the host with XDG_DATA_HOME set so its data folder is <dataHome>/in.orvalis.vahro.
   * `launch` starts it through another program instead (which ends by running the host, whose
   * path it finds in NIVAKHA_HOST), with more environment.
   */
  constructor(
    program: string,
    dataHome: string,
    private readonly onEvent: (event: string, payload: unknown) => void,
    launch?: { command: string; args: string[]; env?: Record<string, string> },
  ) {
    const env = { ...process.env, ...launch?.env, XDG_DATA_HOME: dataHome, NIVAKHA_HOST: program };
    this.child = launch ? spawn(launch.command, launch.args, { env }) : spawn(program, [], { env });
    this.child.stderr.on('data', (chunk: Buffer) => process.stderr.write(chunk));
    // A host that was killed (or has ended) fails the writes still on their way to it; the
    // requests they carried are answered with an error when the process is gone.
    this.child.stdin.on('error', () => undefined);
    // Lines are cut from the raw bytes: a reply of many megabytes is decoded and parsed once,
    // never scanned or joined again as text. Most lines are plain ASCII, which decodes by copying.
    let pending: Buffer[] = [];
    this.child.stdout.on('data', (chunk: Buffer) => {
      let start = 0;
      for (let end = chunk.indexOf(10); end !== -1; end = chunk.indexOf(10, start)) {
        const tail = chunk.subarray(start, end);
        const line = pending.length === 0 ? tail : Buffer.concat([...pending, tail]);
        pending = [];
        start = end + 1;
        if (line.length > 0) this.receive(line.toString(isAscii(line) ? 'latin1' : 'utf8'));
      }
      if (start < chunk.length) pending.push(chunk.subarray(start));
    });
    this.exited = new Promise((resolve) => this.child.on('exit', (code) => resolve(code)));
    void this.exited.then(() => {
      this.gone = true;
      for (const settle of this.waiting.values()) settle({ error: 'the host has ended' });
      this.waiting.clear();
    });
  }

  private receive(line: string): void {
    const message = JSON.parse(line) as {
      id?: number;
      event?: string;
      payload?: unknown;
      ok?: unknown;
      error?: unknown;
    };
    if (message.event !== undefined) {
      this.onEvent(message.event, message.payload);
      return;
    }
    const settle = this.waiting.get(message.id as number);
    if (!settle) return;
    this.waiting.delete(message.id as number);
    settle('error' in message ? { error: String(message.error) } : { ok: message.ok });
  }

  /** The process id, to read what the process uses (/proc/<pid>/status). */
  get pid(): number | undefined {
    return this.child.pid;
  }

  invoke(cmd: string, args: unknown): Promise<Reply> {
    const id = this.nextId++;
    if (this.gone) return Promise.resolve({ error: 'the host has ended' });
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.child.stdin.write(JSON.stringify({ id, cmd, args }) + '\n');
    });
  }

  /** Ends the host at once, as a crash would; waits until it is gone. */
  async kill(): Promise<void> {
    this.child.kill('SIGKILL');
    await this.exited;
  }

  /** Ends input; the host finishes the commands still running and exits. */
  async stop(): Promise<void> {
    this.child.stdin.end();
    await this.exited;
  }
}
