// How every list, picker and printed page names an account.

import type { Account } from '../../data/types';

export type Language = 'gu' | 'en';

export function accountName(account: Pick<Account, 'nameGu' | 'nameEn'>, lang: Language): string {
  return lang === 'gu' ? account.nameGu : account.nameEn;
}

export function accountNarration(
  account: Pick<Account, 'narrationGu' | 'narrationEn'>,
  lang: Language,
): string {
  return lang === 'gu' ? account.narrationGu : account.narrationEn;
}

/** "301 · Bank of Baroda"; the bare code when the books have no such account. */
export function accountLabel(code: number, account: Account | undefined, lang: Language): string {
  return account ? `${code} · ${accountName(account, lang)}` : String(code);
}
