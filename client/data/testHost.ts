// For the data layer's tests: a real nivakha-host with a data folder of its own, with the bridge
// module's commands routed to it. Every command the layer sends is recorded in `sent`.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { HostProcess } from '../e2e/host/host-process';
import { hostProgram, requireFile } from '../e2e/host/paths';
import { type Args, setTransport } from './host';

export interface SentCommand {
  cmd: string;
  args: Args;
}

export interface TestHost {
  readonly sent: SentCommand[];
  /** The data folder (`<XDG_DATA_HOME>/in.orvalis.vahro`). */
  readonly dataFolder: string;
  /** The commands of one name sent so far, with their arguments. */
  sentOf(cmd: string): Args[];
  /** Runs a command on the host directly: not recorded, not seen by `afterReply`. */
  direct(cmd: string, args: Args): Promise<unknown>;
  /** Runs after the host answered a recorded command and before its caller hears the answer. */
  afterReply: ((command: SentCommand) => Promise<void>) | null;
  stop(): Promise<void>;
}

async function settle(host: HostProcess, cmd: string, args: Args): Promise<unknown> {
  const reply = await host.invoke(cmd, args);
  if ('error' in reply) throw reply.error;
  return reply.ok;
}

/** How the host is started: directly, or through another program (see HostProcess). */
export type HostLaunch = ConstructorParameters<typeof HostProcess>[3];

export function startTestHost(launch?: HostLaunch): TestHost {
  const home = mkdtempSync(path.join(tmpdir(), 'nivakha-data-'));
  let deliver: (event: string, payload: unknown) => void = () => undefined;
  const host = new HostProcess(
    requireFile(hostProgram),
    home,
    (event, payload) => deliver(event, payload),
    launch,
  );
  const testHost: TestHost = {
    sent: [],
    dataFolder: path.join(home, 'in.orvalis.vahro'),
    sentOf: (cmd) => testHost.sent.filter((c) => c.cmd === cmd).map((c) => c.args),
    direct: (cmd, args) => settle(host, cmd, args),
    afterReply: null,
    async stop() {
      setTransport(null);
      await host.stop();
      rmSync(home, { recursive: true, force: true });
    },
  };
  deliver = setTransport(async (cmd, args) => {
    const command = { cmd, args };
    testHost.sent.push(command);
    let result: unknown;
    let failure: { reason: unknown } | null = null;
    try {
      result = await settle(host, cmd, args);
    } catch (reason) {
      failure = { reason };
    }
    await testHost.afterReply?.(command);
    if (failure) throw failure.reason;
    return result;
  });
  return testHost;
}
