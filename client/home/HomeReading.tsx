// The reading of the all-organisations home, shared by its pages: the PC part first, then each
// organisation in turn. It starts when the home opens and again whenever the organisation list, the
// user or the refresh counter changes; a newer reading replaces an older one. Opening an organisation
// stops the reading first and waits for its connection to close.
import { createContext, type ReactNode, useContext, useEffect, useRef, useState } from 'react';
import { useApp, type Organisation } from '../state/app';
import { setHomeReadingStop } from '../state/homeReadingGate';
import { useMay } from '../state/useMay';
import { OrganisationReading, type OrganisationRow } from './organisationRows';
import { type PcPart, readPcPart } from './pcPart';

export interface HomeReadingView {
  /** The PC part, or null until it is read (and when it failed). */
  pc: PcPart | null;
  rows: OrganisationRow[];
  /** Every organisation has been read. */
  done: boolean;
  /** Stops the reading and waits until its connection is closed. */
  stop(): Promise<void>;
  /** Reads everything again (after a backup or a change of users made on these pages). */
  refresh(): void;
  /** Opens the organisation, the reading stopped first. */
  open(organisation: Organisation): Promise<void>;
}

const HomeReadingContext = createContext<HomeReadingView | null>(null);

export function useHomeReading(): HomeReadingView {
  const view = useContext(HomeReadingContext);
  if (!view) throw new Error('useHomeReading() is used outside the all-organisations home');
  return view;
}

interface Read {
  source: readonly Organisation[];
  counter: number;
  pc: PcPart | null;
  rows: ReadonlyMap<string, OrganisationRow>;
  done: boolean;
}

export function HomeReadingProvider({ children }: { children: ReactNode }) {
  const { organisations, user, chooseOrganisation } = useApp();
  const mayBackUp = useMay('backup.manage');
  const [counter, setCounter] = useState(0);
  const [read, setRead] = useState<Read>({
    source: organisations,
    counter,
    pc: null,
    rows: new Map(),
    done: false,
  });
  const reading = useRef<OrganisationReading | null>(null);

  useEffect(() => {
    const mine = (r: Read) => r.source === organisations && r.counter === counter;
    const fresh: Read = { source: organisations, counter, pc: null, rows: new Map(), done: false };
    const pc = readPcPart(user.id, mayBackUp, new Date());
    const current = new OrganisationReading(
      organisations,
      (row) =>
        setRead((before) => {
          const base = mine(before) ? before : fresh;
          return { ...base, rows: new Map(base.rows).set(row.organisation.file, row) };
        }),
      {
        context: async () => {
          const part = await pc;
          setRead((before) => ({ ...(mine(before) ? before : fresh), pc: part }));
          return part.contextOf;
        },
        finished: () => setRead((before) => ({ ...(mine(before) ? before : fresh), done: true })),
      },
    );
    reading.current = current;
    const stop = () => current.stop();
    setHomeReadingStop(stop);
    return () => {
      setHomeReadingStop(null);
      void current.stop();
    };
  }, [organisations, user.id, counter, mayBackUp]);

  const mine = read.source === organisations && read.counter === counter;
  const rows = organisations.map(
    (organisation): OrganisationRow =>
      (mine ? read.rows.get(organisation.file) : undefined) ?? { organisation, state: 'loading' },
  );
  const stop = () => reading.current?.stop() ?? Promise.resolve();
  const view: HomeReadingView = {
    pc: mine ? read.pc : null,
    rows,
    done: mine && read.done,
    stop,
    refresh: () => setCounter((n) => n + 1),
    // The frame's opening stops the reading first (homeReadingGate).
    open: (organisation) => chooseOrganisation(organisation),
  };
  return <HomeReadingContext.Provider value={view}>{children}</HomeReadingContext.Provider>;
}
