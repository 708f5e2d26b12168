// The attention list of the open organisation, for the header's bell: computed from the shared
// year's books (the whole year's trial balance, entries outside it, the day cash went below zero)
// and the facts of the books and system files, again whenever the data version changes.
import { useEffect, useMemo, useState } from 'react';
import { failureText } from '../../data/connection';
import { booksConnection } from '../../data/connections';
import { honestLastBackupAt } from '../../data/ops/backups';
import { cashBelowZeroOn } from '../../data/runningBook';
import { closeChecks, trialBalance } from '../../data/statements';
import { CASH_CODE } from '../../data/types';
import { todayIso } from '../../domain/dates';
import { useApp } from '../../state/app';
import { useYearBooks } from '../../state/books';
import { useMay } from '../../state/useMay';
import { attentionList, contactsDismissalKey, type Notice } from './attentionList';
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
  const notices = useMemo(() => {
    if (!sameOrganisation || !organisation || (year && !held)) return null;
    try {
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
        contactsDismissed: system.dismissed.includes(contactsDismissalKey(organisation.file)),
        file: organisation.file,
        backupFolderBytes: system.backupFolderBytes,
      });
    } catch {
      return null;
    }
  }, [sameOrganisation, facts, organisation, year, years, held]);

  return {
    notices,
    failed: failed !== null || (notices === null && view.error !== null && !held),
    seen: sameOrganisation ? facts.system.seen : [],
  };
}
