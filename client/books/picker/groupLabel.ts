// The catalogue key of an account group's label: groupIncome, groupDepositsPaid, …
import type { AccountGroup } from '../../data/types';

export function groupLabelKey(group: AccountGroup): string {
  return `group${group[0]?.toUpperCase()}${group.slice(1)}`;
}
