// A nivakha-host for the benchmarks, with the client's bridge module routed to it, so that the data
// layer runs in Node exactly as it runs in the window.

import { HostProcess } from '../../client/e2e/host/host-process';
import { type Args, setTransport } from '../../client/data/host';

export interface BenchHost {
  process: HostProcess;
  stop(): Promise<void>;
}

/**
 * Starts the host on `<dataHome>/in.orvalis.vahro`. `watch`, when given, sees every command the
 * data layer sends before it goes to the host.
 */
export function startHost(
  program: string,
  dataHome: string,
  watch?: (cmd: string, args: Args) => void,
): BenchHost {
  let deliver: (event: string, payload: unknown) => void = () => undefined;
  const process = new HostProcess(program, dataHome, (event, payload) => deliver(event, payload));
  deliver = setTransport(async (cmd, args) => {
    watch?.(cmd, args);
    const reply = await process.invoke(cmd, args);
    if ('error' in reply) throw reply.error;
    return reply.ok;
  });
  return {
    process,
    async stop() {
      setTransport(null);
      await process.stop();
    },
  };
}

/** Peak resident memory of a process in KiB (VmHWM), or null where /proc does not tell. */
export async function peakMemoryKiB(pid: number | undefined): Promise<number | null> {
  if (pid === undefined) return null;
  const { readFile } = await import('node:fs/promises');
  const status = await readFile(`/proc/${pid}/status`, 'utf8').catch(() => '');
  const m = /^VmHWM:\s+(\d+) kB/m.exec(status);
  return m ? Number(m[1]) : null;
}
