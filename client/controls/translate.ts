/**
 * A catalogue text with its `{name}` placeholders filled, in the current interface language.
 * Controls take one of these instead of holding any text of their own.
 */
export type Translate = (key: string, params?: Record<string, string | number>) => string;
