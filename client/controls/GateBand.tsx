// The gate screens' shared parts (start-up, sign-in, first run): the band with the logo, the
// product name and the tagline, and the top row of tools.
import type { ReactNode } from 'react';
import type { TextTable } from '../text/catalogue';
import { Logo } from './Logo';

export function GateBand({ t }: { t: TextTable }) {
  return (
    <div className="gate-band">
      <Logo size={48} />
      <div>
        <p className="gate-name">{t.appName}</p>
        <p className="tagline">{t.appTagline}</p>
      </div>
    </div>
  );
}

/** The row above a gate card: language switch, help and theme button, as the screen gives them. */
export function GateTools({ children }: { children: ReactNode }) {
  return <div className="gate-tools">{children}</div>;
}
