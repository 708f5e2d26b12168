// The attention list of the open organisation, for the header's bell: computed from the shared
// year's books (the whole year's trial balance, entries outside it, the day cash went below zero)
// and the facts of the books and system files, again whenever the data version changes.
import { useEffect, useState } from 'react';
import { failureText } from '../../data/connection';
import { booksConnection } from '../../data/connections';
import { honestLastBackupAt } from '../../data/ops/backups';
import { cashBelowZeroOn } from '../../data/runningBook';
import { closeChecks, trialBalance } from '../../data/statements';
import { CASH_CODE, type YearRecord } from '../../data/types';
import { todayIso } from '../../domain/dates';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { useMay } from '../../state/useMay';
import { attentionList, type AttentionInput, contactsDismissalKey, type Notice } from './attentionList';
import type { HeldBooks } from '../../state/yearBooksStore';
import { readTrustSystemFacts, type TrustSystemFacts } from './attentionFacts';

interface Facts {
  key: string;
  backupLastAt: string | null;
  system: TrustSystemFacts;
}

export interface TrustAttention {
  /** The notices, or null while they are computed (and after a failure). */
  notices: Notice[] | null;
  failed: boolean;
  /** The user's seen list as stored. */
  seen: readonly string[];
}

function noticesOf(
  facts: Facts,
  file: string,
  year: YearRecord | null,
  years: AttentionInput['years'],
  held: HeldBooks | null,
): Notice[] {
  const now = new Date();
  let yearFacts = { tbDifference: 0, outsideYear: 0, cashBelowZero: null as string | null };
  if (year && held) {
    const { accounts, vouchers } = held.books;
    const checks = closeChecks(accounts, held.balances, vouchers, year, null, todayIso(now));
    yearFacts = {
      tbDifference: trialBalance(accounts, held.balances).difference,
      outsideYear: checks.dates.outside,
      cashBelowZero: cashBelowZeroOn(vouchers, held.balances.get(CASH_CODE)?.opening ?? 0, year),
    };
  }
  const system = facts.system;
  return attentionList({
    now,
    year,
    ...yearFacts,
    backupLastAt: facts.backupLastAt,
    recoveryCode: system.recoveryCode,
    years,
    users: system.users,
    activeContacts: system.activeContacts,
    contactsDismissed: system.dismissed.includes(contactsDismissalKey(file)),
    file,
    backupFolderBytes: system.backupFolderBytes,
  });
}

export function useTrustAttention(): TrustAttention {
  const { organisation, user, year, years, dataVersion } = useApp();
  const view = useYearBooks();
  const mayBackUp = useMay('backup.manage');
  const [facts, setFacts] = useState<Facts | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const key = organisation ? `${organisation.file}|${user.id}|${dataVersion}` : null;

  useEffect(() => {
    if (!organisation || key === null) return;
    let current = true;
    void (async () => {
      try {
        const [backupLastAt, system] = await Promise.all([
          booksConnection().then(honestLastBackupAt),
          readTrustSystemFacts(organisation.id, user.id, mayBackUp),
        ]);
        if (current) {
          setFacts({ key, backupLastAt, system });
          setFailed(null);
        }
      } catch (e) {
        if (current) setFailed(failureText(e));
      }
    })();
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read again for a new key only
  }, [key, mayBackUp]);

  const held = year && view.held?.key.yearId === year.id ? view.held : null;
  const sameOrganisation =
    facts !== null && organisation !== null && facts.key.startsWith(`${organisation.file}|`);
  const ready = sameOrganisation && organisation !== null && (!year || held !== null);
  // Computed after the screen has drawn (a large year takes a moment), and again for new books or facts;
  // the list shown meanwhile is the last one of this organisation.
  const [computed, setComputed] = useState<{ file: string; notices: Notice[] | null } | null>(null);
  useEffect(() => {
    if (!ready || !organisation || !facts) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // After the next frame has been drawn, so that the screen's own figures show first.
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        let notices: Notice[] | null = null;
        try {
          notices = noticesOf(facts, organisation.file, year, years, held);
        } catch {
          // A failed computation leaves the bell without a count.
        }
        setComputed({ file: organisation.file, notices });
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [ready, facts, organisation, year, years, held]);
  const notices = computed !== null && computed.file === organisation?.file ? computed.notices : null;

  return {
    notices,
    failed: failed !== null || (notices === null && view.error !== null && !held),
    seen: sameOrganisation ? facts.system.seen : [],
  };
}
