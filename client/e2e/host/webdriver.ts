// Drives the real window through WebKitWebDriver (W3C WebDriver over plain
// HTTP). Each Driver starts its own WebKitWebDriver, which starts the test
// build of the program with --automation and the environment given here.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as { port: number };
      probe.close(() => resolve(port));
    });
  });
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** An element of the page as WebDriver names it. */
export type ElementRef = Record<string, string>;
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';
const elementId = (element: ElementRef) => element[ELEMENT_KEY];

export class Driver {
  private constructor(
    private readonly process: ChildProcess,
    private readonly base: string,
    private session = '',
  ) {}

  /** Starts WebKitWebDriver, then a session on program (which inherits env). */
  static async start(program: string, env: NodeJS.ProcessEnv): Promise<Driver> {
    const port = await freePort();
    // Its output (and the program's, which it passes on) goes through a pipe
    // of ours, so that nothing left behind holds the test runner's own.
    const child = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout?.on('data', () => undefined);
    child.stderr?.on('data', (chunk: Buffer) => process.stderr.write(chunk));
    const driver = new Driver(child, `http://127.0.0.1:${port}`);
    for (let i = 0; ; i++) {
      try {
        await fetch(`${driver.base}/status`);
        break;
      } catch (e) {
        if (i > 100) throw e;
        await sleep(100);
      }
    }
    const created = (await driver.request('POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: program, args: ['--automation'] } },
      },
    })) as { sessionId: string };
    driver.session = created.sessionId;
    return driver;
  }

  private async request(method: string, path: string, body?: unknown): Promise<unknown> {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json', Connection: 'close' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = (await response.json()) as { value: unknown };
    if (!response.ok) {
      const v = reply.value as { error?: string; message?: string };
      throw new Error(`WebDriver ${method} ${path}: ${v.error ?? response.status} ${v.message ?? ''}`);
    }
    return reply.value;
  }

  private sessionRequest(method: string, path: string, body?: unknown) {
    return this.request(method, `/session/${this.session}${path}`, body);
  }

  /** Runs an async script in the page: it ends by calling arguments[arguments.length - 1](result). */
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.sessionRequest('POST', '/execute/async', { script, args }) as Promise<T>;
  }

  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.sessionRequest('POST', '/execute/sync', { script, args }) as Promise<T>;
  }

  /** Resolves when the page's bridge module is there (the page has loaded). */
  async waitForBridge(): Promise<void> {
    for (let i = 0; i < 200; i++) {
      if (await this.execute<boolean>('return !!window.nivakhaHost;')) return;
      await sleep(100);
    }
    throw new Error('the page never loaded its bridge module');
  }

  /** Runs nivakhaHost.invoke in the page; never throws for a rejected command. */
  invoke(command: string, args: unknown = {}): Promise<{ ok?: unknown; error?: unknown }> {
    return this.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.nivakhaHost.invoke(arguments[0], arguments[1]).then(
         (ok) => done({ ok }), (error) => done({ error }));`,
      [command, args],
    );
  }

  /** The first element an XPath expression finds, as a W3C element reference; waits up to `timeoutMs`. */
  async findElement(xpath: string, timeoutMs = 15_000): Promise<ElementRef> {
    const until = Date.now() + timeoutMs;
    for (;;) {
      try {
        return (await this.sessionRequest('POST', '/element', {
          using: 'xpath',
          value: xpath,
        })) as ElementRef;
      } catch (e) {
        if (Date.now() > until) throw e;
        await sleep(100);
      }
    }
  }

  /** Clicks an element as a pointer would. */
  async click(element: ElementRef): Promise<void> {
    await this.sessionRequest('POST', `/element/${elementId(element)}/click`, {});
  }

  /** Types into an element through the keyboard; WebDriver's key codes (\uE007 is Enter) work here. */
  async type(element: ElementRef, text: string): Promise<void> {
    await this.sessionRequest('POST', `/element/${elementId(element)}/value`, { text });
  }

  /**
   * Presses keys on whatever has the focus, as a keyboard does (no element is chosen first). A
   * modifier (\uE009 is Control) given with `held` stays down while the keys are pressed.
   */
  async keys(text: string, held?: string): Promise<void> {
    const presses = [...text].flatMap((key) => [
      { type: 'keyDown', value: key },
      { type: 'keyUp', value: key },
    ]);
    const actions = held
      ? [{ type: 'keyDown', value: held }, ...presses, { type: 'keyUp', value: held }]
      : presses;
    await this.sessionRequest('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions }],
    });
    await this.sessionRequest('DELETE', '/actions');
  }

  windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.sessionRequest('GET', '/window/rect') as Promise<{
      x: number;
      y: number;
      width: number;
      height: number;
    }>;
  }

  setWindowRect(rect: { width: number; height: number }): Promise<unknown> {
    return this.sessionRequest('POST', '/window/rect', rect);
  }

  /** A PNG of the page, base64. */
  screenshot(): Promise<string> {
    return this.sessionRequest('GET', '/screenshot') as Promise<string>;
  }

  async stop(): Promise<void> {
    if (this.session) {
      await this.sessionRequest('DELETE', '').catch(() => undefined);
    }
    this.process.kill('SIGTERM');
    await new Promise((resolve) => {
      if (this.process.exitCode !== null) resolve(undefined);
      else this.process.once('exit', resolve);
    });
    this.process.stdout?.destroy();
    this.process.stderr?.destroy();
  }
}
