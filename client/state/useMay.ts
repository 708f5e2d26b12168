// The one question screens ask about rights: may the signed-in user's role, where it counts now (the open
// organisation, or the highest role on the all-organisations home), do this?
import { useApp } from './app';
import { may, type Permission } from '../auth/permissions';

export function useMay(permission: Permission): boolean {
  const { user } = useApp();
  return user.active && may(user.role, permission);
}
