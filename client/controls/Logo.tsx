// The program's mark: an open book with a rising leaf, in the skin's accent colours.
export function Logo({ size = 40 }: { size?: number }) {
  return (
    <svg className="logo" width={size} height={size} viewBox="0 0 48 48" aria-hidden="true" focusable="false">
      <rect width="48" height="48" rx="12" className="logo-tile" />
      <path
        d="M10 31.5c4.6-1.9 9.3-1.9 14 1.3 4.7-3.2 9.4-3.2 14-1.3V16.2c-4.6-1.9-9.3-1.9-14 1.3-4.7-3.2-9.4-3.2-14-1.3z"
        className="logo-book"
      />
      <path d="M24 17.5v15.3" className="logo-spine" />
      <path d="M24 15.5c0-4.6 3-7.8 7.6-8.4.3 4.7-2.7 8-7.6 8.4z" className="logo-leaf" />
    </svg>
  );
}
