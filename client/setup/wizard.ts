// The steps of first-run setup. The books step shows only while the books file is empty: a file seeded by an
// interrupted first run, or one that came with data, keeps what it has.
import type { TextKey } from '../text/catalogue';

export type WizardStep = 'look' | 'data' | 'org' | 'admin';

export const stepLabels: Readonly<Record<WizardStep, TextKey>> = {
  look: 'tabAppearance',
  data: 'stepData',
  org: 'stepOrg',
  admin: 'stepAdmin',
};

export function wizardSteps(booksEmpty: boolean): WizardStep[] {
  return booksEmpty ? ['look', 'data', 'org', 'admin'] : ['look', 'org', 'admin'];
}

/** The step before or after `step`; itself at either end. */
export function stepBeside(steps: readonly WizardStep[], step: WizardStep, offset: -1 | 1): WizardStep {
  const index = steps.indexOf(step);
  return steps[Math.min(steps.length - 1, Math.max(0, index + offset))] ?? step;
}

/** How the numbered list marks each step: the current one and those before it count as done. */
export function stepState(
  steps: readonly WizardStep[],
  step: WizardStep,
  current: WizardStep,
): 'done' | 'todo' {
  return steps.indexOf(step) <= steps.indexOf(current) ? 'done' : 'todo';
}
